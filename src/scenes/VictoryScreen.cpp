/*
 * Plays a celebration over the won level, then brings up a result card and reports once when the
 * player leaves. init loads the card hidden, starts celebrate and sets a timer for showCard, which
 * may also be called earlier. showCard has buildCard fill the layout, and buildCard starts the
 * score count and, after a short delay, lightStars. The celebration and the panda each have their
 * own tile pool, and each tile's action ends by handing it back to the pool it was taken from.
 */
#include "scenes/VictoryScreen.h"

#include <algorithm>
#include <cmath>

#include "app/GameAudioPlayer.h"
#include "app/SoundId.h"
#include "board/BoardTurnState.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/RandomSource.h"
#include "engine/media/Sprite.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Widget.h"
#include "panels/PanelWidgets.h"
#include "panels/StartPanel.h"
#include "util/MoveActions.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

// makeTile picks an index from 0 to 5, so a change in the number of frames needs the same change
// there.
constexpr const char* kTileFrames[] = {"goal_blue.png", "goal_yellow.png", "goal_red.png",
                                       "goal_purple.png", "goal_green.png", "goal_brown.png"};
constexpr int kStarSound = 33;

eng::RandomSource* rng() { return eng::Director::getInstance()->getRandom(); }

// Builds a separate animation on each call, used for the two lights and for the grey and lit
// stars. Callers check the result for null.
eng::SkeletonAnimation* jiesuan(float scale) {
    return SpineDataCache::getInstance()->createAnimationWithBinary("jiesuan.skel", "jiesuan.atlas", scale);
}

// Three turns of 360 degrees, each `turn` seconds.
eng::FiniteTimeAction* spin(float turn) { return eng::Repeat::create(eng::RotateBy::create(turn, 360), 3); }

}  // namespace

// A failed init deletes the object and gives null. On success the screen is autoreleased, so the
// caller must add it to a parent to keep it.
VictoryScreen* VictoryScreen::create(const LevelOutcome& outcome, int starSlots, std::function<void(int)> onLeave) {
    auto* s = new VictoryScreen();
    if (s->init(outcome, starSlots, std::move(onLeave))) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool VictoryScreen::init(const LevelOutcome& outcome, int starSlots, std::function<void(int)> onLeave) {
    if (!Node::init()) return false;
    setName("VictoryScreen");
    onLeave_ = std::move(onLeave);
    stars_ = outcome.stars;
    // Any value but 4 falls back to 3, because the count becomes part of the layout's node names:
    // only star_pos_3_ and star_pos_4_ are looked up.
    slots_ = starSlots == 4 ? 4 : 3;
    score_ = outcome.score;
    coins_ = outcome.coins;
    tickets_ = outcome.ticketReward;
    mode_ = outcome.stageEnterMode;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    // Loading the card first means a missing layout fails init before any sound or tile has
    // started.
    if (layout_ == nullptr) return false;
    layout_->setVisible(false);
    addChild(layout_, 1);
    celebrate();
    // The key lets showCard cancel this timer when it is called early.
    scheduleOnce([this](float) { showCard(); }, kCelebrationSeconds, "showVictoryCard");
    return true;
}

eng::Sprite* VictoryScreen::makeTile() {
    const int colour = rng()->randomInt(0, 5);
    eng::Sprite* tile = eng::Sprite::createWithSpriteFrameName(kTileFrames[colour]);
    if (tile == nullptr) tile = eng::Sprite::create();  // a sheet not loaded: an empty tile still flies
    return tile;
}

void VictoryScreen::celebrate() {
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    celebration_ = eng::Node::create();
    addChild(celebration_, 0);
    if (eng::SkeletonAnimation* burst =
            SpineDataCache::getInstance()->createAnimationWithBinary("wssl.skel", "wushuang.atlas", 0.8f)) {
        burst->setPosition(360, 650);
        burst->setAnimation(0, "wushuang_1", false);
        celebration_->addChild(burst, 2);
    }
    GameAudioPlayer::getInstance()->playSFX(75);
    GameAudioPlayer::getInstance()->playSFX(78);
    const int total = kCelebrationAcross + kCelebrationDown;
    int made = 0;
    // The lambda counts in its own copy of made and gives null after 120 tiles. That is one for
    // each of the 70 + 50 throws below, so the second loop need not wait for tiles of the first to
    // land.
    celebrationPool_ = NodeFreeList<eng::Sprite>::create(
        [this, made, total]() mutable -> eng::Sprite* { return made++ < total ? makeTile() : nullptr; }, total);
    celebration_->addChild(celebrationPool_, 1);
    for (int i = 0; i < kCelebrationAcross; ++i) {
        eng::Sprite* tile = celebrationPool_->getNode();
        if (tile == nullptr) break;
        // A coin toss picks the side. An unmoved tile starting at x = 50 with a distance of 650
        // flies right to 700; a moved one starts around the right edge and flies left.
        const bool moved = rng()->randomInt(0, 1) == 1;
        const float startX = static_cast<float>(rng()->randomInt(-100, 100)) + (moved ? size.width : 0);
        const eng::Vec2 start{startX, 0};
        const eng::Vec2 end{startX + (moved ? -1.0f : 1.0f) * static_cast<float>(rng()->randomInt(600, 720)),
                            -static_cast<float>(rng()->randomInt(50, 200))};
        tile->setPosition(start);
        tile->setScale(rng()->randomReal(0.9f, 1.2f));
        // Hidden until its own delay is over, so waiting tiles do not pile up at the edge.
        tile->setVisible(false);
        // Three turns of 0.25 seconds fill the 0.75 second flight, so both parts of the spawn end
        // together and the tile is then recycled. The longest delay is 1.1 seconds, so a tile can
        // land after 1.85, when the card is already up; celebration_ is therefore left in place by
        // showCard.
        tile->runAction(eng::Sequence::create(
            eng::DelayTime::create(rng()->randomReal(0.01f, 1.0f) + 0.1f), eng::Show::create(),
            eng::Spawn::create(ParabolaTo(0.75f, start, end, rng()->randomReal(600, 700), rng()->randomReal(30, 50)),
                               spin(0.25f)),
            eng::CallFunc::create([this, tile] { celebrationPool_->recycle(tile); })));
    }
    for (int i = 0; i < kCelebrationDown; ++i) {
        eng::Sprite* tile = celebrationPool_->getNode();
        if (tile == nullptr) break;
        const float t = rng()->randomReal(0.65f, 1.0f);
        tile->setPosition(rng()->randomReal(0, size.width), size.height);
        tile->setScale(rng()->randomReal(1.1f, 1.3f));
        tile->setVisible(false);
        // The turn time is a third of the fall time, so the three turns end on landing. The added
        // 0.7 seconds makes the rain start after the first tiles from the sides.
        tile->runAction(eng::Sequence::create(
            eng::DelayTime::create(rng()->randomReal(0.01f, 1.0f) + 0.7f), eng::Show::create(),
            eng::Spawn::create(eng::MoveTo::create(t, {tile->getPositionX(), 0}), spin(t / 3)),
            eng::CallFunc::create([this, tile] { celebrationPool_->recycle(tile); })));
    }
    // Runs on celebration_, so the delayed callback cannot outlive the node it adds the particles
    // to.
    celebration_->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f), eng::CallFunc::create([this, size] {
        if (eng::ParticleSystemQuad* food = eng::ParticleSystemQuad::create("meishitianjiang.plist")) {
            food->setPosition(size.width / 2, size.height - 400);
            food->setAutoRemoveOnFinish(true);
            celebration_->addChild(food, 3);
        }
    })));
    GameAudioPlayer::getInstance()->playSFX(79);
}

void VictoryScreen::showCard() {
    // The timer and a direct call can both arrive here; a second build would double the stars, the
    // pool and the button handlers.
    if (cardShown_) return;
    cardShown_ = true;
    // After an early call the timer is still pending, so it is dropped.
    unschedule("showVictoryCard");
    buildCard();
    // The level dims behind the card.
    if (eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 150))) addChild(dim, 0);
    layout_->setVisible(true);
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    // With a centred anchor the card grows from its middle: from half size, slightly past full
    // size, and back.
    layout_->setAnchorPoint({0.5f, 0.5f});
    layout_->setPosition(size.width / 2, size.height / 2);
    layout_->setScale(0.5f);
    layout_->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.3f, 1.0f)));
}

void VictoryScreen::buildCard() {
    onClick(findWidget(layout_, "cha"), [this] { leave(); });
    onClick(findWidget(layout_, "xia_yi_guan"), [this] { leave(); });
    eng::Node* back = findNode(layout_, "guang_te_xiao_hou");
    eng::Node* front = findNode(layout_, "guang_te_xiao_qian");
    eng::SkeletonAnimation* backLight = jiesuan(1.0f);
    eng::SkeletonAnimation* frontLight = jiesuan(1.0f);
    // Only lights that found their holder stay alive to be lit.
    if (back && backLight) {
        backLight->setVisible(false);
        back->addChild(backLight);
    } else {
        backLight = nullptr;
    }
    if (front && frontLight) {
        frontLight->setVisible(false);
        front->addChild(frontLight);
    } else {
        frontLight = nullptr;
    }
    // The panda and the tiles it throws.
    if (eng::Node* holder = findNode(layout_, "cai_pos")) {
        // The factory stops at 91 tiles, enough for three full throws of 30 in the air at once.
        // After that getNode can only hand out tiles that have come back.
        int made = 0;
        pool_ = NodeFreeList<eng::Sprite>::create(
            [this, made]() mutable -> eng::Sprite* { return made++ < kPoolSize ? makeTile() : nullptr; }, kPoolSize);
        holder->addChild(pool_, 2);
        if (eng::SkeletonAnimation* panda =
                SpineDataCache::getInstance()->createAnimationWithBinary("sljm.skel", "sljm.atlas", 1.0f)) {
            panda->setAnimation(0, "xiongmao3", true);
            // The event's content is not looked at: each event of the looping animation throws a
            // batch.
            panda->setEventListener([this](eng::TrackEntry*, const eng::SpineEvent&) { throwVictoryTiles(); });
            holder->addChild(panda, 1);
        }
    }
    if (eng::Node* holder = findNode(layout_, "cai_pos2"))
        if (eng::SkeletonAnimation* front2 =
                SpineDataCache::getInstance()->createAnimationWithBinary("sljm.skel", "sljm.atlas", 1.0f)) {
            front2->setAnimation(0, "qianceng", false);
            holder->addChild(front2, 3);
        }
    // Grey stars in every slot, the earned ones lit over them.
    const float scale = slots_ == 3 ? 0.8f : 0.7f;
    // The names carry the slot count and the position, such as star_pos_4_2 for the second of
    // four. A missing slot is skipped.
    for (int k = 1; k <= slots_; ++k)
        if (eng::Node* slot = findNode(layout_, "star_pos_" + std::to_string(slots_) + "_" + std::to_string(k)))
            if (eng::SkeletonAnimation* grey = jiesuan(scale)) {
                grey->setAnimation(0, "huise_xing", false);
                // The orders run from 5 down to 2, below the 10 that lightStars gives a lit star.
                slot->addChild(grey, 6 - k);
            }
    // The wait equals the card's 0.3 second growth, so the lights and stars begin once it has
    // reached full size. The captured lights are either null or children of the layout.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::CallFunc::create([this, backLight, frontLight] {
        if (frontLight) {
            frontLight->setVisible(true);
            frontLight->setAnimation(0, "xingshan_1", true);
        }
        if (backLight) {
            backLight->setVisible(true);
            backLight->setAnimation(0, "xingshan_2", true);
        }
        lightStars();
    })));
    // The score counts up for a second.
    scoreElapsed_ = 0;
    // Puts 0 on the card at once, so the layout's own text is not seen before the first tick.
    updateScore(0);
    // The tick that reaches kScoreSeconds writes the exact score before the schedule ends.
    schedule([this](float dt) {
        scoreElapsed_ += dt;
        updateScore(scoreElapsed_);
        if (scoreElapsed_ >= kScoreSeconds) unschedule("scoreScroll");
    }, 0.03f, "scoreScroll");
    setWidgetText(findWidget(layout_, "jin_bi_shu_liang"), std::to_string(coins_));
    // Without tickets their widget is hidden and the coins move to the marker's position. The
    // position is copied without conversion, so both nodes need the same parent in the layout.
    if (!tickets_) {
        if (eng::Node* ticket = findWidget(layout_, "ti_li")) ticket->setVisible(false);
        eng::Node* coin = findWidget(layout_, "jin_bi");
        eng::Node* place = findNode(layout_, "jin_bi_wei_zhi");
        if (coin && place) coin->setPosition(place->getPosition());
    }
    updateRank(layout_);
    for (int id : {27, 32, 34}) GameAudioPlayer::getInstance()->playSFX(id);
}

void VictoryScreen::lightStars() {
    const float scale = slots_ == 3 ? 0.8f : 0.7f;
    float delay = 0;
    // More stars than slots light only the slots there are: 4 stars on a card of 3 light three.
    for (int k = 1; k <= std::min(stars_, slots_); ++k) {
        eng::Node* slot = findNode(layout_, "star_pos_" + std::to_string(slots_) + "_" + std::to_string(k));
        eng::SkeletonAnimation* star = slot ? jiesuan(scale) : nullptr;
        // Skipping before the delay grows leaves no pause for a star that could not be made.
        if (star == nullptr) continue;
        star->setVisible(false);
        slot->addChild(star, 10);
        const std::string anim = k == 4 ? "huangxing_chulai4_3" : "huangxing_chulai" + std::to_string(k);
        // The stars start 0, 0.25, 0.5 and 0.75 seconds after this call. starsLit_ is raised as
        // each one appears, so getStarsLit climbs with the display and is not the final count at
        // first.
        star->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this, star, anim] {
            star->setVisible(true);
            star->setAnimation(0, anim, false);
            ++starsLit_;
            GameAudioPlayer::getInstance()->playSFX(kStarSound);
        })));
        delay += 0.25f;
    }
}

// A score of 12000 shows 6000 after half a second. The product is taken in double so that a large
// score neither overflows an int nor loses digits in a float; from kScoreSeconds on the score is
// shown as it is.
void VictoryScreen::updateScore(float elapsed) {
    const int shown = elapsed < kScoreSeconds
                          ? static_cast<int>(static_cast<double>(score_) * elapsed / kScoreSeconds)
                          : score_;
    scoreText_ = std::to_string(shown);
    setWidgetText(findWidget(layout_, "fen_shu"), scoreText_);
}

int VictoryScreen::throwVictoryTiles() {
    // The pool is null until the card is built, and stays so if the layout has no cai_pos node.
    if (pool_ == nullptr) return 0;
    int thrown = 0;
    for (; thrown < kThrowCount; ++thrown) {
        eng::Sprite* tile = pool_->getNode();
        if (tile == nullptr) break;  // every tile is in the air: throw what there is
        const eng::Vec2 start{static_cast<float>(rng()->randomInt(-100, 100)),
                              static_cast<float>(rng()->randomInt(-50, 50))};
        const bool right = (rng()->next() & 1u) == 1u;
        float height = rng()->randomReal(200, 400);
        float x = static_cast<float>(rng()->randomInt(400, 500));
        // Throws to the left mirror the distance and peak 180 higher: 380 to 580 instead of 200 to
        // 400.
        if (!right) {
            x = -x;
            height += 180;
        }
        const eng::Vec2 end{x, -static_cast<float>(rng()->randomInt(50, 200))};
        tile->setPosition(start);
        tile->setScale(rng()->randomReal(0.9f, 1.2f));
        tile->setVisible(false);
        // A tile is out for at most 0.217 + 0.45 = 0.667 seconds before it can be thrown again.
        // Three turns of 0.15 seconds match the flight.
        tile->runAction(eng::Sequence::create(
            eng::DelayTime::create(rng()->randomReal(0.01f, 0.217f)), eng::Show::create(),
            eng::Spawn::create(ParabolaTo(0.45f, start, end, height, rng()->randomReal(30, 50)), spin(0.15f)),
            // Back to the pool it came from.
            eng::CallFunc::create([this, tile] { pool_->recycle(tile); })));
    }
    return thrown;
}

void VictoryScreen::leave() {
    if (leaving_) return;
    // Set before the callback, so a second button press or a call from inside the callback does
    // nothing. It is not reset.
    leaving_ = true;
    GameAudioPlayer::getInstance()->playSFX(sound::kButton);
    if (onLeave_) onLeave_(mode_);
}

}  // namespace larder
