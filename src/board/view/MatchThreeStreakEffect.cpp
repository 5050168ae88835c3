/*
 * Sends four children from one point along the same curve: trail, particle spray, head picture and
 * an invisible guide. The guide leaves at once and the others 0.1 s later, so the guide runs ahead
 * on the path and updateRotation can turn the head by it every frame. The four end their own
 * sequences by removing themselves. Once the head or the guide has left, updateRotation
 * unschedules itself and drops both references.
 */
#include "board/view/MatchThreeStreakEffect.h"

#include <array>
#include <cstdint>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/RandomSource.h"
#include "engine/media/MotionStreak.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/GameUtils.h"
#include "util/MoveActions.h"
#include "util/SpineDataCache.h"
#include "util/SpineHelpers.h"

namespace larder {

namespace {

struct ControlPair {
    eng::Vec2 c1, c2;
};
// The length is tied to the 7 in kPerPath and to kAccepted: with another number of curves both
// must be worked out again, or the index would miss entries or run past the array.
constexpr std::array<ControlPair, 7> kPaths{{
    {{0.75f, 0.23f}, {0.81f, 0.33f}},
    {{0.61f, 0.29f}, {0.72f, 0.41f}},
    {{0.5f, 0.0f}, {1.0f, 0.5f}},
    {{0.3f, 0.66f}, {0.34f, 0.71f}},
    {{0.4f, 0.57f}, {0.47f, 0.64f}},
    {{0.24f, 0.75f}, {0.3f, 0.8f}},
    {{0.0f, 0.5f}, {0.5f, 1.0f}},
}};

// 2^32 - 4 = 7 x 613566756: below it every curve has as many draws.
constexpr std::uint32_t kAccepted = 4294967292u;
// Draws 0 to 613566755 give curve 0, 613566756 starts curve 1, and the last accepted draw,
// 4294967291, gives curve 6.
constexpr std::uint32_t kPerPath = kAccepted / 7;

int pickPath() {
    eng::RandomSource* random = eng::Director::getInstance()->getRandom();
    int index = 0;
    while (!MatchThreeStreakEffect::pathIndexFor(random->next(), index)) {
    }
    return index;
}

// Looks for a cached frame first, then for a file of that name, and ends with a blank sprite, so a
// missing picture does not stop the flight.
eng::Sprite* headSprite() {
    const char* name = "bingxiuxun.png";
    if (eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return eng::Sprite::createWithSpriteFrameName(name);
    if (eng::Sprite* s = eng::Sprite::create(name)) return s;
    return eng::Sprite::create();
}

}  // namespace

MatchThreeStreakEffect* MatchThreeStreakEffect::create() { return eng::createAndInit<MatchThreeStreakEffect>(); }

MatchThreeStreakEffect::~MatchThreeStreakEffect() = default;

bool MatchThreeStreakEffect::pathIndexFor(std::uint32_t draw, int& index) {
    if (draw >= kAccepted) return false;
    index = static_cast<int>(draw / kPerPath);
    return true;
}

void MatchThreeStreakEffect::moveTo(float duration, const eng::Vec2& from, const eng::Vec2& to) {
    const ControlPair& path = kPaths[static_cast<std::size_t>(pickPath())];
    // Makes a new action on each call, because a running action belongs to one node; the four
    // children share the points but not the action.
    auto curve = [&] { return createBezierTo(duration, from, to, path.c1, path.c2); };

    eng::MotionStreak* streak = eng::MotionStreak::create(duration + 0.3f, 30, 30, eng::Color3B::WHITE, "btt.png");
    if (streak) {
        streak->setBlendMode(eng::BlendMode::Premultiplied);
        streak->setPosition(from);
        addChild(streak);
        // The burst is started by the trail's own sequence, so without the trail picture there is
        // no burst either.
        streak->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.1f), curve(), eng::CallFunc::create([this, to] {
                eng::SkeletonAnimation* burst =
                    SpineDataCache::getInstance()->createAnimationWithBinary("BT_fk.skel", "BT_fk.atlas", 1);
                if (!burst) return;
                burst->setPosition(to);
                burst->setGlobalZOrder(2);
                // The burst goes under the effect and not under the streak, whose removal 0.8 s
                // later would take it along.
                addChild(burst);
                setSpineAutoRemove(burst);
                burst->setAnimation(0, "BT_fk", false);
            }),
            eng::DelayTime::create(0.8f), eng::RemoveSelf::create()));
    }

    if (eng::ParticleSystemQuad* spray = eng::ParticleSystemQuad::create("xingxingshou.plist")) {
        spray->setPosition(from);
        addChild(spray);
        spray->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), curve(), eng::DelayTime::create(0.3f),
                                               eng::RemoveSelf::create()));
    }

    eng::Sprite* head = headSprite();
    head->setPosition(from);
    // Hidden until its 0.1 s delay is over, so that it does not stand still at the start.
    head->setVisible(false);
    addChild(head);
    head->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::Show::create(), curve(),
                                          eng::RemoveSelf::create()));

    eng::Node* guide = eng::Node::create();
    guide->setPosition(from);
    addChild(guide);
    // With a duration of 1 s the guide arrives at 1.0 and leaves at 1.5, while the head arrives
    // and leaves at 1.1, so the guide is there for the whole flight of the head.
    guide->runAction(eng::Sequence::create(curve(), eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));

    head_ = head;
    guide_ = guide;
    updateRotation();
    schedule([this](float) { updateRotation(); }, "updateRotation");
}

void MatchThreeStreakEffect::updateRotation() {
    // Once the head or the guide has left there is nothing to turn: stop,
    // and let go of them.
    if (!head_ || !guide_ || head_->getParent() != this || guide_->getParent() != this) {
        unschedule("updateRotation");
        head_.reset();
        guide_.reset();
        return;
    }
    head_->setRotation(getTwoPointDegrees(head_->getPosition(), guide_->getPosition()));
}

}  // namespace larder
