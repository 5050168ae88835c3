/*
 * Gives the map's decoration skeletons their idle play and their answers to taps. applyBehaviour
 * picks a routine by skeleton or animation name, and the routine hangs its listeners and timed
 * actions on the skeletons, so they need no update call from the map. Tap handlers that can refuse
 * read the name of the current animation instead of keeping a flag, so renaming an animation
 * changes the logic too. The fishing panda alone touches the profile: it counts catches, adds
 * tickets and saves.
 */
#include "map/StageDecorationBehaviours.h"

#include <algorithm>
#include <memory>

#include "app/GameAudioPlayer.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/RandomSource.h"
#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Widget.h"
#include "map/StageBase.h"
#include "panels/Items.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "profile/UserData.h"
#include "util/SpineDataCache.h"

namespace larder::decorations {

namespace {

constexpr int kTapSound = 31;
constexpr int kCatchSound = 24;
constexpr int kFrontZ = 4;

int randomInt(int lo, int hi) { return eng::Director::getInstance()->getRandom()->randomInt(lo, hi); }

// Gives an empty name when nothing plays, so comparisons with a real animation name simply fail.
std::string currentName(eng::SkeletonAnimation* a) {
    eng::TrackEntry* entry = a->getCurrent(0);
    return entry != nullptr && entry->getAnimation() != nullptr ? entry->getAnimation()->getName() : std::string();
}

// Whether a touch hits the skeleton: inside the named bounding box when the
// skeleton has one, else inside what it shows.
bool hits(eng::SkeletonAnimation* a, eng::Touch* touch, const std::string& box) {
    if (!a->isVisible()) return false;
    const eng::Vec2 local = a->convertToNodeSpace(touch->getLocation());
    if (!box.empty() && !a->getBoundingBoxPolygon(box).empty()) return a->containsPoint(box, local);
    return a->getBoundingBox().containsPoint(local);
}

// A swallowing tap on the skeleton that lives and goes with it.
void onTap(eng::SkeletonAnimation* a, const std::string& box, std::function<bool()> tapped) {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [a, box, tapped](eng::Touch* touch, eng::Event*) {
        // The hit test comes first, so the action runs only for touches on the skeleton. Returning
        // false leaves the touch to whatever lies below.
        return hits(a, touch, box) && tapped();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, a);
}

// Keeps one pending call for each tag on a node: a new one replaces the old instead of adding to
// it. The wait is an action of the node, so it ends when the node is removed with its actions.
void after(eng::Node* node, float seconds, std::function<void()> fn, int tag) {
    node->stopActionByTag(tag);
    eng::Action* a = eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(fn)));
    a->setTag(tag);
    node->runAction(a);
}

void snowman(eng::SkeletonAnimation* a) {
    a->setAnimation(0, "xueren_1", true);
    onTap(a, "", [a] {
        GameAudioPlayer::getInstance()->playSFX(kTapSound);
        a->setAnimation(0, "xueren_2", false);
        a->addAnimation(0, "xueren_1", true);
        return true;
    });
}

void eatingPanda(eng::SkeletonAnimation* a) {
    a->setAnimation(0, "ctxm", false);
    a->setCompleteListener([a](eng::TrackEntry* entry) {
        const std::string done = entry->getAnimation() != nullptr ? entry->getAnimation()->getName() : "";
        // The two animations take turns: the end of ctxm starts ctxm2, and the end of anything
        // else starts ctxm.
        a->setAnimation(0, done == "ctxm" ? "ctxm2" : "ctxm", false);
    });
}

void butterfly(eng::SkeletonAnimation* a) {
    a->setLocalZOrder(kFrontZ);
    a->setAnimation(0, "hudie_3", true);
    onTap(a, "hdbk", [a] {
        if (currentName(a) != "hudie_3") return false;  // away
        GameAudioPlayer::getInstance()->playSFX(kTapSound);
        a->setAnimation(0, "hudie_chuqu", false);
        // Comes back after 3 to 7 seconds. Until then the current name is not hudie_3, so further
        // taps fail the check above and can't prolong the absence.
        after(a, static_cast<float>(randomInt(3, 7)), [a] { a->setAnimation(0, "hudie_3", true); }, 0x6b01);
        return true;
    });
}

// Declared ahead because entering and jumping away call each other in turn.
void frogEnter(eng::SkeletonAnimation* a);

// Leaves, then returns after 3 to 7 seconds. Both halves of the cycle share one tag, so a tap two
// seconds into an eight-second stay cancels the remaining six and starts the absence at once.
void frogJump(eng::SkeletonAnimation* a) {
    a->stopActionByTag(0x6b02);
    a->setAnimation(0, "qingwa_2", false);
    after(a, static_cast<float>(randomInt(3, 7)), [a] { frogEnter(a); }, 0x6b02);
}

void frogEnter(eng::SkeletonAnimation* a) {
    a->setAnimation(0, "qingwa_rujing", false);
    a->addAnimation(0, "qingwa_1", true);
    after(a, static_cast<float>(randomInt(5, 10)), [a] { frogJump(a); }, 0x6b02);
}

void frog(eng::SkeletonAnimation* a) {
    frogEnter(a);
    onTap(a, "", [a] {
        // Only the sitting frog reacts; during its entrance and its absence the name differs.
        if (currentName(a) != "qingwa_1") return false;
        GameAudioPlayer::getInstance()->playSFX(kTapSound);
        frogJump(a);
        return true;
    });
}

void sleepingPanda(eng::SkeletonAnimation* a) {
    a->setAnimation(0, "xmshj", true);
    eng::SkeletonAnimation* bubble = SpineDataCache::getInstance()->createAnimationWithBinary("chunt.skel", "chunt.atlas", 1.0f);
    if (bubble == nullptr) return;
    bubble->setAnimation(0, "xmshj_pp", true);
    a->addChild(bubble, 1);
    // The tap is tested against the panda's box, but the state checked is the bubble's. The bubble
    // is the panda's child, so it is there as long as the listener's node holds it.
    onTap(a, "xmbk", [bubble] {
        if (currentName(bubble) != "xmshj_pp") return false;
        GameAudioPlayer::getInstance()->playSFX(kTapSound);
        bubble->setAnimation(0, "xmshj_po", false);
        after(bubble, static_cast<float>(randomInt(2, 5)), [bubble] { bubble->setAnimation(0, "xmshj_pp", true); },
              0x6b03);
        return true;
    });
}

void fishingPanda(StageBase* map, eng::SkeletonAnimation* a) {
    a->setAnimation(0, "xmdy_2", false);
    // A draw of 6 or 7 plays xmdy_1 and 1 to 5 play xmdy_2. This also ends a pull: once xmdy_3 is
    // over, an idle animation takes its place and taps count again.
    a->setCompleteListener([a](eng::TrackEntry*) { a->setAnimation(0, randomInt(1, 7) > 5 ? "xmdy_1" : "xmdy_2", false); });
    eng::Sprite* ticket = eng::Sprite::create(items::getItemImageName(items::kTicket1, false));
    eng::Node* parent = a->getParent();
    // The ticket shares the panda's parent, so the panda must be in the tree before this runs.
    // Without either one it still fishes but takes no taps.
    if (ticket == nullptr || parent == nullptr) return;
    ticket->setVisible(false);
    parent->addChild(ticket, kFrontZ);
    UserData* profile = UserData::getInstance();
    // Clearing the count brings the odds back to one in five. This is tested when the panda is set
    // up, not at each tap.
    if (profile->isAfterADay()) {
        profile->setFishRewardLastTime();
        profile->setFishRewardCount(0);
        SaveManager::getInstance()->save();
    }
    constexpr int kFollowTag = 0x6b04;
    onTap(a, "", [a, ticket] {
        if (currentName(a) == "xmdy_3") return false;
        a->setAnimation(0, "xmdy_3", false);
        UserData* profile = UserData::getInstance();
        const int count = profile->getFishRewardCount();
        // The pull has already started, so a miss looks the same but gives nothing.
        if (randomInt(1, fishOdds(count)) != 1) {
            GameAudioPlayer::getInstance()->playSFX(kTapSound);
            return true;
        }
        Statistics::getInstance()->onEvent("fishPanda");
        // The ticket is credited and saved before its flight, so leaving the map during the
        // animation doesn't lose it.
        profile->setFishRewardCount(count + 1);
        profile->addItem(items::kTicket1, 1);
        SaveManager::getInstance()->save();
        GameAudioPlayer::getInstance()->playSFX(kCatchSound);
        ticket->setVisible(true);
        // The ticket hangs on the line until the panda lets it go.
        eng::Action* follow = eng::RepeatForever::create(eng::Sequence::create(
            eng::CallFunc::create([a, ticket] {
                eng::Vec2 at = a->getPosition();
                // The bone's position is in the skeleton's space and goes through world space into
                // that of the ticket's parent. Without the bone the ticket stays at the panda's
                // own position.
                if (eng::Bone* bone = a->findBone("bone23"))
                    at = ticket->getParent()->convertToNodeSpace(a->convertToWorldSpace({bone->getWorldX(), bone->getWorldY()}));
                ticket->setPosition(at);
            }),
            eng::DelayTime::create(0)));
        follow->setTag(kFollowTag);
        ticket->runAction(follow);
        return true;
    });
    a->setEventListener([map, ticket](eng::TrackEntry*, const eng::SpineEvent& e) {
        // The ticket's visibility doubles as the mark of a catch: the same animation event in a
        // pull that missed finds it hidden and does nothing.
        if (e.getName() != "jiangli" || !ticket->isVisible()) return;
        // Following must stop before the flight, or it would set the position back on each frame.
        ticket->stopActionByTag(kFollowTag);
        eng::Node* bag = map->getHomeWidget("bei_bao");
        // With no bag button the ticket stays where it is for the half second and is then hidden
        // as usual.
        const eng::Vec2 to = bag != nullptr ? ticket->getParent()->convertToNodeSpace(bag->getWorldPosition())
                                            : ticket->getPosition();
        ticket->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, to), eng::CallFunc::create([map, ticket] {
                                                    map->bagCollect();
                                                    ticket->setVisible(false);
                                                })));
    });
}

}  // namespace

void setRandomAnimation(eng::SkeletonAnimation* animation, const std::string& idle, const std::string& a,
                        const std::string& b) {
    struct Counter {
        int count = 0;
        int limit = 0;
    };
    // Shared, so that the count carries on from one completion to the next even if the listener is
    // copied.
    auto counter = std::make_shared<Counter>();
    counter->limit = randomInt(4, 8);
    animation->setAnimation(0, idle, true);
    animation->setCompleteListener([animation, counter, idle, a, b](eng::TrackEntry* entry) {
        // Only finished idle loops count; the end of the special animation is passed over.
        if (entry->getAnimation() == nullptr || entry->getAnimation()->getName() != idle) return;
        // With a limit of 4 the first three loops return here and the fourth plays a or b once,
        // with the idle queued behind it.
        if (++counter->count < counter->limit) return;
        counter->count = 0;
        counter->limit = randomInt(4, 8);
        animation->setAnimation(0, randomInt(0, 1) == 0 ? a : b, false);
        animation->addAnimation(0, idle, true);
    });
}

// The chance is one in this number: 5 with no catch, 35 after three, 95 after nine, and 100 from
// the tenth on. A negative count is treated as zero.
int fishOdds(int count) { return std::min(100, std::max(0, count) * 10 + 5); }

// Returns false when there is no skeleton or no rule fits, and then nothing has been started. The
// special map has its own short set of names and never falls through to the others.
bool applyBehaviour(StageBase* map, eng::SkeletonAnimation* a, const std::string& skeleton, const std::string& name,
                    bool special) {
    if (a == nullptr) return false;
    if (special) {
        if (name == "zhaopai") setRandomAnimation(a, "zhaopai_jingzhi", "zhaopai");
        else if (name == "denglong") setRandomAnimation(a, "denglong_jingzhi", "denglong");
        else return false;
        return true;
    }
    if (skeleton == "shuimian") {
        // A random wait before the loop starts keeps several of these skeletons from moving in
        // step.
        const float wait = eng::Director::getInstance()->getRandom()->random01();
        after(a, wait, [a, name] { a->setAnimation(0, name, true); }, 0x6b05);
        return true;
    }
    if (name == "qiu_2") setRandomAnimation(a, "qiu_1", "qiu_2");
    else if (name == "dong_2" || name == "dong_3") setRandomAnimation(a, "kong", "dong_2", "dong_3");
    else if (name == "qiu_3") {
        setRandomAnimation(a, "kong", "qiu_3");
        a->setLocalZOrder(kFrontZ);
    } else if (name == "hudie_1" || name == "hudie_2") setRandomAnimation(a, "kong", name);
    else if (name == "xueren_1") snowman(a);
    else if (name == "ctxm") eatingPanda(a);
    else if (name == "xmdy_1") fishingPanda(map, a);
    else if (name == "xmshj") sleepingPanda(a);
    else if (name == "qingwa_2") frog(a);
    else if (name == "hudie_3") butterfly(a);
    else return false;
    return true;
}

}  // namespace larder::decorations
