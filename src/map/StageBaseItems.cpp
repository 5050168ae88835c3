// What flies into the map's top bar and buttons: used items into the ticket
// counter, collected rewards into the bag and the currency counters, the
// first check-in's icon; the red dots of the missions, star-reward and
// recipe buttons; and the finger tip that shows new players where to tap.
#include <vector>

#include "actions/ActionList.h"
#include "actions/ShellAction.h"
#include "actions/WrapAction.h"
#include "app/GameAudioPlayer.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/ScrollView.h"
#include "engine/media/ui/Widget.h"
#include "map/StageBase.h"
#include "map/StageDecorationBehaviours.h"
#include "panels/CustomEvents.h"
#include "panels/DailyRules.h"
#include "panels/FingerTipAnimation.h"
#include "panels/Items.h"
#include "profile/Missions.h"
#include "panels/RecipeBook.h"
#include "profile/UserData.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

constexpr int kUseItemSound = 84;
constexpr float kUseItemFlight = 0.5f;
// Seconds the top bar stays raised after the item lands. With the flight before it, the whole
// sequence lasts 0.5 + 0.8 = 1.3 seconds.
constexpr float kUseItemLinger = 0.8f;
constexpr int kFlightZ = 24;
// Seconds between two checks of the finger tip, so after the map scrolls or a level changes the
// tip can lag behind by up to this long.
constexpr float kFingerEvery = 2.0f;
constexpr int kFingerLastLevel = 20;
// Compared with the newest level, not with the flag level: at 21 the tip turns from the level
// buttons to the lock.
constexpr int kFingerLockLevel = 21;

// One check shared by all maps. Being a local static it is built on first use, so it can be
// installed before any map exists; it is returned by reference so that the setter can replace it.
std::function<bool(int)>& giftBagCheck() {
    static std::function<bool(int)> check;
    return check;
}

eng::Vec2 worldCentre(eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void showDot(eng::Node* dot, bool shown) {
    if (dot != nullptr) dot->setVisible(shown);
}

}  // namespace

void StageBase::setGiftBagCheck(std::function<bool(int)> canOpen) { giftBagCheck() = std::move(canOpen); }

// With no check installed every bag may be offered. The emptiness test must come first, because
// calling an empty std::function throws.
bool StageBase::canOfferGiftBag(int goodsId) {
    const auto& check = giftBagCheck();
    return !check || check(goodsId);
}

// --- red dots -------------------------------------------------------------------

void StageBase::updateRecipeRedPoint() {
    showDot(getRedDot("cai_pu_hong_dian"), RecipeBook::canCollectRecipe());
}

void StageBase::updateStarsRedPoint() { showDot(getRedDot("xing_ji_hong_dian"), daily::isEnoughStar()); }

void StageBase::updateMissionRedPoint() { showDot(getHomeWidget("hong_dian"), missions::haveMissionRewardNotGet()); }

// initUI moves two of the dots out of the home layout onto this layer, where a search of the
// layout no longer reaches them, so the moved ones are looked up first. The result can be null,
// which showDot accepts.
eng::ui::Widget* StageBase::getRedDot(const std::string& name) const {
    auto it = redDots_.find(name);
    return it != redDots_.end() ? it->second : getHomeWidget(name);
}

// --- flights into the top bar -----------------------------------------------------

void StageBase::useItemAnimation(int itemId, eng::Node* source) {
    eng::Node* icon = getEnergyIcon();
    eng::Node* picture = source;
    // Decides who owns the picture. Without a source a sprite is made at the centre of the window
    // and removed at the end; a lent node is only moved, scaled and hidden.
    const bool own = source == nullptr;
    if (own) {
        eng::Sprite* sprite = eng::Sprite::create(items::getItemImageName(itemId, false));
        if (sprite != nullptr) {
            const eng::Size win = eng::Director::getInstance()->getWinSize();
            sprite->setPosition(convertToNodeSpace({win.width / 2, win.height / 2}));
            addChild(sprite, kFlightZ);
        }
        picture = sprite;
    }
    // A lent picture needs a parent as well, since MoveTo works in the parent's space and the
    // target is converted into it below.
    if (icon == nullptr || picture == nullptr || picture->getParent() == nullptr) {
        // Nothing to fly: the counter still learns of the change.
        events::send(events::kTicketChange);
        return;
    }
    // Raised only once a flight is certain. The callback after the linger lowers it again, so the
    // two calls must stay paired.
    topBarChangeOrder(true);
    // Kept in world space because two parents need it: the picture's for the flight and this layer
    // for the flash.
    const eng::Vec2 world = worldCentre(icon);
    const eng::Vec2 target = picture->getParent()->convertToNodeSpace(world);
    std::vector<eng::FiniteTimeAction*> steps;
    steps.push_back(eng::Spawn::create(eng::MoveTo::create(kUseItemFlight, target),
                                      eng::ScaleTo::create(kUseItemFlight, own ? 0.5f : 0.7f)));
    // Runs on landing, not at the start, so the counter changes at the moment the item reaches it.
    // The hidden picture goes on running the steps that follow.
    steps.push_back(eng::CallFunc::create([this, picture, world] {
        GameAudioPlayer::getInstance()->playSFX(kUseItemSound);
        picture->setVisible(false);
        if (eng::SkeletonAnimation* flash =
                SpineDataCache::getInstance()->createAnimationWithBinary("jiajingli.skel", "jiajingli.atlas", 1.0f)) {
            flash->setPosition(convertToNodeSpace(world));
            addChild(flash, kFlightZ);
            if (eng::TrackEntry* entry = flash->setAnimation(0, "jiajingli", false))
                flash->setTrackCompleteListener(entry, [flash](eng::TrackEntry*) {
                    // The flash goes a moment later through an action. Removing it inside its own
                    // track callback could destroy the skeleton while it is still being updated.
                    flash->runAction(eng::Sequence::create(eng::DelayTime::create(0.01f), eng::RemoveSelf::create()));
                });
        }
        events::send(events::kTicketChange);
    }));
    steps.push_back(eng::DelayTime::create(kUseItemLinger));
    steps.push_back(eng::CallFunc::create([this] { topBarChangeOrder(false); }));
    // A node lent by a panel stays its own (hidden); the map's picture goes.
    if (own) steps.push_back(eng::RemoveSelf::create());
    picture->runAction(eng::Sequence::create(steps));
}

// Builds the check-in icon's flight without starting it: the sequence is wrapped for the check-in
// panel's action list to run. If the picture can't be loaded, the wrap is returned with no step in
// it.
larder::WrapAction* StageBase::getFirstCheckinAction() {
    larder::WrapAction* wrap = larder::WrapAction::create();
    eng::Sprite* icon = eng::Sprite::create("qian_dao_tu_biao.png");
    if (icon == nullptr) return wrap;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    icon->setPosition(convertToNodeSpace({win.width / 2, win.height / 2}));
    // The icon joins the layer now but stays unseen until the sequence's first step shows it.
    icon->setVisible(false);
    icon->setScale(0.18f);
    addChild(icon, kFlightZ);
    std::vector<eng::FiniteTimeAction*> steps;
    steps.push_back(eng::Show::create());
    // The pop takes 0.1 + 1/6 + 3/15, about 0.47 seconds. With the 0.7 second hold and the 0.5
    // second flight the icon lives for about 1.67 seconds.
    steps.push_back(eng::ScaleTo::create(0.1f, 1.13f));
    steps.push_back(eng::ScaleTo::create(1.0f / 6, 1.54f));
    for (float s : {0.71f, 1.1f, 1.0f}) steps.push_back(eng::ScaleTo::create(1.0f / 15, s));
    steps.push_back(eng::DelayTime::create(0.7f));
    steps.push_back(eng::Spawn::create(eng::ScaleTo::create(0.5f, 0.4f), eng::MoveTo::create(0.5f, {50, 50})));
    steps.push_back(eng::RemoveSelf::create());
    if (larder::ShellAction* shell = larder::ShellAction::create(icon, eng::Sequence::create(steps), true))
        wrap->pushBack(shell);
    return wrap;
}

void StageBase::setRandomAnimation(eng::SkeletonAnimation* animation, const std::string& idle, const std::string& a,
                                   const std::string& b) {
    decorations::setRandomAnimation(animation, idle, a, b);
}

void StageBase::bagCollect() {
    if (bagAnimation_ != nullptr) bagAnimation_->setAnimation(0, "beibao2", false);
}

// --- the finger tip ---------------------------------------------------------------

void StageBase::initFinger() {
    finger_ = FingerTipAnimation::create();
    if (finger_ == nullptr) return;
    scroll_->addChild(finger_, 8);
    // A tip that is not valid gets no timer.
    if (finger_->isValid()) schedule([this](float dt) { fingerTipUpdate(dt); }, kFingerEvery, "fingerTipUpdate");
}

// Writes the world point only when it returns true, so callers must not read it otherwise.
bool StageBase::fingerTipTarget(eng::Vec2& world) const {
    const UserData* profile = UserData::getInstance();
    if (!isSpecial() && profile->getNewestChapterIndex() == 1 && newestLevel_ == kFingerLockLevel) {
        // The tip points at the lock alone, yet it also needs the cloud to be there still.
        if (lock_ == nullptr || cloud_ == nullptr) return false;
        world = lock_->convertToWorldSpace({0, 0});
        return true;
    }
    if (flagLevel_ > kFingerLastLevel) return false;
    eng::ui::Widget* widget = getLevelWidget(flagLevel_);
    if (widget == nullptr) return false;
    world = worldCentre(widget) + eng::Vec2(0, 15);
    return true;
}

void StageBase::fingerTipUpdate(float) {
    if (finger_ == nullptr || !finger_->isValid()) return;
    // While the start panel is open or touch is off, the tip is left as it stands, neither moved
    // nor hidden.
    if (startPanelOpen_ || !touchEnabled_) return;
    eng::Vec2 world;
    const float height = eng::Director::getInstance()->getWinSize().height;
    // The target is asked for first because it fills in the point. Both edges count as on screen:
    // with a window height of 960, y = 960 shows the tip and y = 975 hides it.
    if (fingerTipTarget(world) && world.y >= 0 && world.y <= height)
        finger_->showAt(world);
    else
        finger_->hide();
}

}  // namespace larder
