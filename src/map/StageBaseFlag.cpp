// The flag on the current level, its walk to the next level after a first
// win, and the stars that fly onto a level when the map comes back from a
// better result. Every step the player must wait for runs through the map's
// action list; the touch gate stays closed until the last one.
#include <algorithm>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/ShellAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "app/GameAudioPlayer.h"
#include "data/GameData.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ScrollView.h"
#include "map/StageBase.h"
#include "panels/CustomEvents.h"
#include "panels/RecipeBook.h"
#include "panels/PopupBoxManager.h"
#include "profile/UserData.h"
#include "util/MaskLayer.h"
#include "util/MoveActions.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
// The tag is how flagPlaceAtLevel sees that the flag is already bobbing, and how flagMoveToLevel
// stops that before the walk.
constexpr int kFlagIdleTag = 1;
constexpr int kFlagWalkTag = 2;
// Both lifts are measured from the level button's position, and 50 is taken off again where they
// are used: 140 puts the flag 90 above the button, clear of its stars, and 100 puts it 50 above.
constexpr float kFlagLiftStars = 140;
constexpr float kFlagLift = 100;
constexpr int kStarSound = 24;
constexpr int kCollectSound = 88;
// It is the flag's arrival on these levels, not a win there, that queues one more popup ahead of
// the start panel.
constexpr int kCheckinLevel = 7;
constexpr int kGiftBagLevel = 23;

// One skeleton holds all the effects here: the halo, the opening burst, the sparkle on a star and
// the glow on a button. Callers check the result for null and then go on without the effect.
eng::SkeletonAnimation* zhuye() {
    return SpineDataCache::getInstance()->createAnimationWithBinary("zhuye.skel", "zhuye.atlas", 1.0f);
}

// A node drawn above the mask takes its children with it (the level's
// number and stars are children of its button).
void setGlobalZOrderDeep(eng::Node* node, float z) {
    node->setGlobalZOrder(z);
    for (eng::Node* child : node->getChildren()) setGlobalZOrderDeep(child, z);
}

// Plays once and leaves, outside the animation's own callback.
void playOnceAndRemove(eng::SkeletonAnimation* animation, const std::string& name) {
    // The caller gives the node up here: with no track entry it is removed at once, so it must not
    // be touched after this call. Position, parent and listeners have to be set before.
    eng::TrackEntry* entry = animation->setAnimation(0, name, false);
    if (entry == nullptr) {
        animation->removeFromParent();
        return;
    }
    animation->setTrackCompleteListener(entry, [animation](eng::TrackEntry*) {
        animation->runAction(eng::Sequence::create(eng::DelayTime::create(0.01f), eng::RemoveSelf::create()));
    });
}
}  // namespace

// Must run after scroll_ and flagLevel_ are set. A first win counts as having stars even if
// getStar gives 0, so the flag starts at the higher lift and does not cover the stars about to
// land.
void StageBase::initFlag() {
    flag_ = eng::Sprite::create("lv_flag.png");
    if (flag_ == nullptr) return;
    flag_->setAnchorPoint({0.2f, 0.0f});
    scroll_->addChild(flag_, 7);
    const bool lifted = GameData::getInstance()->stageEnterMode == kFirstWin ||
                        larder::UserData::getInstance()->getStar(flagLevel_, isSpecial()) > 0;
    flagPlaceAtLevel(flagLevel_, lifted ? kFlagLiftStars : kFlagLift);
}

// Puts the flag on a level and makes sure it bobs. Without a flag or a button for the level
// nothing changes.
void StageBase::flagPlaceAtLevel(int level, float lift) {
    eng::ui::Widget* widget = getLevelWidget(level);
    if (flag_ == nullptr || widget == nullptr) return;
    flag_->setPosition(widget->getPosition() + eng::Vec2(0, lift - 50));
    // A second bobbing action would add its moves to the first, so a running one is kept. Each
    // round goes 15 down and 15 up, which brings the flag back to where it was placed.
    if (flag_->getActionByTag(kFlagIdleTag) != nullptr) return;
    eng::Action* idle = eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveBy::create(0.8f, {0, -15}), eng::MoveBy::create(0.8f, {0, 15})));
    idle->setTag(kFlagIdleTag);
    flag_->runAction(idle);
}

void StageBase::initLevelHalo() {
    halo_ = zhuye();
    if (halo_ == nullptr) return;
    halo_->setAnimation(0, "tishi", true);
    halo_->setTimeScale(0.8f);
    // The z orders inside the scroll view build on each other: halo 2, opening burst 4, flag 7.
    scroll_->addChild(halo_, 2);
    placeLevelHaloAt(flagLevel_);
}

void StageBase::placeLevelHaloAt(int level) {
    eng::ui::Widget* widget = getLevelWidget(level);
    if (halo_ == nullptr || widget == nullptr) return;
    halo_->setPosition(widget->getPosition());
}

// Queued, not run at once, so the walk comes after the steps already in the list. Level and lock
// are read only when the function action runs, not when it is queued.
void StageBase::flagMoveAction() {
    actions_->addActions(larder::WaitAction::create(0.8f),
                         larder::FunctionAction::create([this] { flagNextLevelMove(); }));
}

// Decides whether the flag may walk on. The flag stops one level short of a lock: with a lock at
// level 21 and the flag on 20, next is 21 and it stays. unlockChapter calls this again once the
// chapter index has moved, and then the lock found is a later one or none.
void StageBase::flagNextLevelMove() {
    const int next = flagLevel_ + 1;
    const int lock = getNextChapterLockLevel();
    const bool stays = isSpecial() ? next > kSpecialLevels
                                   : next > kNormalLevels || (isLockActive(lock) && next >= lock);
    // No walk will follow that could open the touch gate at its end, so it is opened here. The
    // button check also covers flagMoveToLevel, which uses the button without testing it.
    if (stays || getLevelWidget(next) == nullptr) {
        setGlobalTouchEnable(true);
        return;
    }
    // The star celebration finds its button through currentLevelId, so finishStarShow must have
    // run before this changes; otherwise the wrong button would be lowered from above the mask.
    GameData::getInstance()->currentLevelId = next;
    flagMoveToLevel(next);
}

// Opens the level and walks the flag to it. The caller must have checked that the level has a
// button. The burst's event uncovers the button, the flag sets off when the burst ends, and the
// last step opens the touch gate and starts the popups.
void StageBase::flagMoveToLevel(int level) {
    flagLevel_ = level;
    GameData::getInstance()->stageEnterMode = 2;
    eng::ui::Widget* widget = getLevelWidget(level);
    float wait = 0;
    if (eng::SkeletonAnimation* burst = zhuye()) {
        burst->setTimeScale(2.0f);
        burst->setPosition(widget->getPosition());
        scroll_->addChild(burst, 4);
        // Halved because the burst plays at time scale 2: an animation of 1.2 seconds is over
        // after 0.6. Change both together. If the animation is not found, the flag leaves at once.
        if (const eng::Animation* open = burst->findAnimation("kaiqi")) wait = open->getDuration() / 2.0f;
        // The event's integer is the fade time in frames at 30 a second, so 15 gives half a
        // second. Opacity drops to 0 first, so that the coloured button fades in and does not pop
        // up.
        burst->setEventListener([this, widget, level](eng::TrackEntry*, const eng::SpineEvent& e) {
            setGrayLevelWidget(widget, level, false);
            widget->setOpacity(0);
            widget->runAction(eng::FadeIn::create(static_cast<float>(e.getIntValue()) / 30.0f));
        });
        playOnceAndRemove(burst, "kaiqi");
    } else {
        setGrayLevelWidget(widget, level, false);
    }
    if (flag_ == nullptr) return;
    // The same spot flagPlaceAtLevel works out for kFlagLift, so the flag does not jump when it is
    // placed again after the walk. A newly opened level has no stars to clear, hence the lower
    // lift.
    const eng::Vec2 target = widget->getPosition() + eng::Vec2(0, kFlagLift - 50);
    eng::Action* walk = eng::Sequence::create(
        eng::DelayTime::create(wait), eng::MoveTo::create(0.3f, target),
        eng::CallFunc::create([this, level] { placeLevelHaloAt(level); }), eng::DelayTime::create(0.1f),
        eng::CallFunc::create([this, level] {
            setGlobalTouchEnable(true);
            // This ends the walk itself as well, leaving only the bobbing that flagPlaceAtLevel
            // starts next.
            flag_->stopAllActions();
            flagPlaceAtLevel(level, kFlagLift);
            if (level == kGiftBagLevel) popups_->pushBack([this] { addGiftBag(1); });
            if (level == kCheckinLevel) {
                popups_->pushBack([] { events::send(events::kShowCheckin); });
                popups_->pushBack([] {});
            }
            // Pushed after the level's own popups, so those come first; nothing in the queue is
            // started until run.
            popups_->pushBack([] { events::send(events::kShowStart); });
            popups_->run();
        }));
    walk->setTag(kFlagWalkTag);
    // The bobbing moves the flag too and would pull against the walk's MoveTo.
    flag_->stopActionByTag(kFlagIdleTag);
    flag_->runAction(walk);
}

// --- the star celebration -----------------------------------------------------

void StageBase::prepareStarShow() {
    // Sets the level back to how it looked before the win, as the profile may already hold the new
    // result. It closes the touch gate, which finishStarShow does not reopen; flagNextLevelMove or
    // the end of its walk does.
    GameData* play = GameData::getInstance();
    if (play->stageEnterMode != kFirstWin && !play->starsImproved) return;
    setGlobalTouchEnable(false);
    eng::ui::Widget* widget = getLevelWidget(play->currentLevelId);
    if (widget == nullptr) return;
    starMask_ = larder::MaskLayer::create(nullptr, 0);
    if (starMask_ != nullptr) {
        addChild(starMask_, 3);
        starMask_->fadeIn(0.3f, true, 150);
    }
    // Lifts the button over the mask; finishStarShow sets it back to 0.
    setGlobalZOrderDeep(widget, 1);
    const int stars = GameData::getMaxStar(play->currentLevelId, isSpecial());
    for (int k = 1; k <= stars; ++k) {
        if (eng::ui::Widget* star = eng::ui::Helper::seekWidgetByName(widget, "Star_" + std::to_string(k))) {
            star->setVisible(true);
            // With 1 earlier star out of 3, Star_1 is bright while Star_2 and Star_3 show dark,
            // waiting for the stars that fly in.
            star->setBright(k <= play->previousStars);
        }
    }
}

// Queues the whole celebration: new stars, the picture for the star button, perhaps one for the
// recipe button, then the clean-up. Without a button it goes straight to the clean-up, so mask and
// flags do not linger.
void StageBase::starShowAnimation() {
    GameData* play = GameData::getInstance();
    const int level = play->currentLevelId;
    eng::ui::Widget* widget = getLevelWidget(level);
    if (widget == nullptr) {
        finishStarShow();
        return;
    }
    const int max = GameData::getMaxStar(level, isSpecial());
    const int now = larder::UserData::getInstance()->getStar(level, isSpecial());
    const std::vector<eng::Vec2>& starts = play->getWinStarPositions();
    static const float dx3[] = {-96.13f, 0, 96.13f}, dx4[] = {-96.13f, -32, 32, 96.13f};
    static const float tilt3[] = {-20, 0, 20}, tilt4[] = {-20, -10, 10, 20};
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    int flying = 0;
    // Only the newly won stars fly: from 1 to 3 stars, j is 1 and 2, for Star_2 and Star_3. The
    // bounds guard against a negative old count and a result above the level's maximum.
    for (int j = std::max(0, play->previousStars); j < std::min(now, max); ++j) {
        eng::ui::Widget* target = eng::ui::Helper::seekWidgetByName(widget, "Star_" + std::to_string(j + 1));
        eng::Sprite* star = eng::Sprite::create("level_star.png");
        if (target == nullptr || star == nullptr) continue;
        // Stars start where the win screen showed them; without a stored position they start from
        // a row around the middle of the screen.
        const eng::Vec2 start = static_cast<std::size_t>(j) < starts.size()
                                    ? starts[static_cast<std::size_t>(j)]
                                    : eng::Vec2(win.width / 2 + (max == 3 ? dx3[j % 3] : dx4[j % 4]), win.height / 2);
        const eng::Vec2 middle = start + eng::Vec2(max == 3 ? dx3[j % 3] : dx4[j % 4], 100);
        star->setPosition(start);
        star->setRotation(max == 3 ? tilt3[j % 3] : tilt4[j % 4]);
        addChild(star, 22);
        const eng::Vec2 end = target->getWorldPosition();
        // The stars rise together and drop one by one. The drop takes 0.2 seconds and each star
        // waits 0.2 longer than the one before, so three leave at 0.7, 0.9 and 1.1 seconds, each
        // as the previous one lands. Counting with flying instead of j leaves no gap for a skipped
        // star.
        eng::Action* flight = eng::Sequence::create(
            eng::EaseExponentialOut::create(
                eng::Spawn::create(eng::MoveTo::create(0.7f, middle), eng::ScaleTo::create(0.7f, 1.2f))),
            eng::DelayTime::create(0.2f * static_cast<float>(flying)),
            eng::Spawn::create(larder::createBezierTo(0.2f, middle, end, {0.55f, 0.2f}, {0.68f, 0.39f}),
                               eng::ScaleTo::create(0.2f, 0.25f)),
            eng::CallFunc::create([target] {
                GameAudioPlayer::getInstance()->playSFX(kStarSound);
                target->setBright(true);
                if (eng::SkeletonAnimation* sparkle = zhuye()) {
                    sparkle->setPosition(target->getContentSize().width / 2, target->getContentSize().height / 2);
                    target->addChild(sparkle, 1);
                    playOnceAndRemove(sparkle, "xing");
                }
            }),
            eng::RemoveSelf::create());
        actions_->pushBack(larder::ShellAction::create(star, flight, false));
        ++flying;
    }
    actions_->addActions(larder::SyncAction::create(), larder::WaitAction::create(0.5f));
    collectStarAction();
    collectRecipeAction();
    // Must stay last: it takes away the mask and clears the old star count that
    // collectRecipeAction has just read.
    actions_->addActions(larder::WaitAction::create(0.25f), larder::FunctionAction::create([this] { finishStarShow(); }));
}

// A picture flies from the level to a button of the map (raised above the
// mask for the flight) and lands with a flash and the button's red dot.
void StageBase::flyToButton(const std::string& picture, float seconds, eng::Node* button, eng::Vec2 bend1,
                            eng::Vec2 bend2, std::function<void()> landed) {
    // If the level's button, the target or the picture is missing, nothing is queued and landed is
    // never called.
    eng::ui::Widget* widget = getLevelWidget(GameData::getInstance()->currentLevelId);
    eng::Sprite* flying = eng::Sprite::create(picture);
    if (widget == nullptr || button == nullptr || flying == nullptr) return;
    // The picture is a child of the map, not of the scroll view, so both ends are converted to the
    // map's space. They are fixed now, before the flight runs, so the map must not scroll in
    // between.
    const eng::Vec2 from = convertToNodeSpace(widget->getWorldPosition());
    const eng::Vec2 to = convertToNodeSpace(button->getWorldPosition()) + eng::Vec2(0, 60);
    flying->setPosition(from);
    flying->setScale(3);
    // The sprite is added now but its turn in the list comes later; until then it would lie
    // visibly on the level.
    flying->setVisible(false);
    addChild(flying, 22);
    eng::Action* flight = eng::Sequence::create(
        eng::CallFunc::create([button, flying] {
            button->setGlobalZOrder(1);
            flying->setVisible(true);
        }),
        eng::EaseSineInOut::create(larder::createBezierTo(seconds, from, to, bend1, bend2)),
        eng::CallFunc::create([this, button, to, landed] {
            GameAudioPlayer::getInstance()->playSFX(kCollectSound);
            collectEffect(button, to);
            if (landed) landed();
        }),
        eng::RemoveSelf::create());
    actions_->pushBack(larder::ShellAction::create(flying, flight, true));
}

// Takes over the button that flyToButton raised, and each way out has to lower it to 0 again. The
// point is in the map's space, as the glow becomes a child of the map.
void StageBase::collectEffect(eng::Node* button, eng::Vec2 at) {
    eng::SkeletonAnimation* glow = zhuye();
    if (glow == nullptr) {
        button->setGlobalZOrder(0);
        return;
    }
    glow->setPosition(at);
    glow->setTimeScale(1.7f);
    glow->setGlobalZOrder(2);
    addChild(glow, 22);
    eng::TrackEntry* entry = glow->setAnimation(0, "ju", false);
    if (entry == nullptr) {
        button->setGlobalZOrder(0);
        glow->removeFromParent();
        return;
    }
    // playOnceAndRemove does not fit here, because the button must come down at the same moment
    // the glow ends.
    glow->setTrackCompleteListener(entry, [glow, button](eng::TrackEntry*) {
        button->setGlobalZOrder(0);
        glow->runAction(eng::Sequence::create(eng::DelayTime::create(0.01f), eng::RemoveSelf::create()));
    });
}

void StageBase::collectStarAction() {
    eng::Node* button = starAnimation_ != nullptr ? static_cast<eng::Node*>(starAnimation_)
                                                  : static_cast<eng::Node*>(getHomeWidget("Button_xing_xing"));
    flyToButton("xing_xing.png", 0.6f, button, {0, 0.76f}, {0.16f, 0.98f}, [this] { updateStarsRedPoint(); });
}

bool StageBase::collectRecipeAction() {
    // Returns true only if a flight was really queued. With 3 stars as the maximum, going from 2
    // to 3 qualifies, while winning again with 3 does not.
    const GameData* play = GameData::getInstance();
    const int level = play->currentLevelId;
    const int most = GameData::getMaxStar(level, isSpecial());
    const int now = larder::UserData::getInstance()->getStar(level, isSpecial());
    // Only a recipe level that has just reached its full stars completes
    // its part of the recipe.
    if (RecipeBook::recipesOfLevel(play->getRealLevelId()).empty() || now < most || play->previousStars >= most)
        return false;
    eng::Node* button = recipeAnimation_ != nullptr ? static_cast<eng::Node*>(recipeAnimation_)
                                                    : static_cast<eng::Node*>(getHomeWidget("cai_pu"));
    // flyToButton reports nothing back, so a longer list is the sign that it found all it needed.
    const std::size_t before = actions_->getActionCount();
    flyToButton("can_juan.png", 0.4f, button, {0, 0.76f}, {0.16f, 0.98f}, [this] { updateRecipeRedPoint(); });
    return actions_->getActionCount() > before;
}

void StageBase::finishStarShow() {
    GameData* play = GameData::getInstance();
    if (starMask_ != nullptr) {
        starMask_->fadeOut();
        starMask_->runAction(eng::Sequence::create(eng::DelayTime::create(0.7f), eng::RemoveSelf::create()));
        // Forgotten at once, while the node itself stays for 0.7 seconds to fade and then removes
        // itself.
        starMask_ = nullptr;
    }
    if (eng::ui::Widget* widget = getLevelWidget(play->currentLevelId)) setGlobalZOrderDeep(widget, 0);
    // Cleared so that the next return to the map does not take this result for a new improvement.
    play->previousStars = 0;
    play->starsImproved = false;
}

}  // namespace larder
