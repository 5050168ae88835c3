/*
 * Builds the level map and drives it from entry to exit. init() stacks the background pictures,
 * places the level buttons from a table and records their heights, which later turn a level into a
 * scroll position. Touches stay blocked until the entry transition has finished; then the stage
 * enter mode in GameData decides between a celebration, an open start panel and a chain of
 * pop-ups. While the map runs, its parts talk through custom events: a tap on a level stores the
 * choice in GameData and sends an event that opens a panel. The listeners capture this map, so
 * onExit() has to remove them.
 */
#include "map/StageBase.h"

#include <algorithm>
#include <cmath>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/SyncAction.h"
#include "app/GameAudioPlayer.h"
#include "app/SceneManager.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/TableId.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/Sprite.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ScrollView.h"
#include "engine/media/ui/TextAtlas.h"
#include "panels/ComingLaterPanel.h"
#include "panels/DailyRules.h"
#include "panels/FingerTipAnimation.h"
#include "panels/GiftBags.h"
#include "panels/ItemCollect.h"
#include "panels/FloatTipLabel.h"
#include "util/ScalableLabel.h"
#include "data/GameText.h"
#include "panels/CustomEvents.h"
#include "panels/ExitPanel.h"
#include "panels/PopupBoxManager.h"
#include "panels/StartPanel.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

constexpr const char* kNormalDigits = "SY_guanka_shu.png";
constexpr const char* kGrayDigits = "SY_guanka_shu_hui.png";
// Cell size in the digit pictures. The normal and the gray picture are cut with the same numbers,
// so both must keep the same grid.
constexpr int kDigitWidth = 31, kDigitHeight = 38;
constexpr float kScrollSeconds = 1.3f;
constexpr float kAutoStartDelay = 0.3f;
// Shorter than kScrollSeconds: the start panel opens while the last part of the scroll is still
// running.
constexpr float kReopenAfterScroll = 0.8f;
constexpr int kTapSound = 31;

const DBC* tableOf(int id) { return DBCManage::getInstance()->getDataBase(id); }

}  // namespace

// --- rules -------------------------------------------------------------------

int StageBase::chooseFlagLevel(int stageEnterMode, int currentLevel, int newestLevel, int lockLevel, bool special) {
    if (stageEnterMode == kFirstWin && currentLevel > 0) return currentLevel;
    // The flag never stands behind a closed chapter lock.
    if (!special && isLockActive(lockLevel) && newestLevel >= lockLevel) return std::max(1, newestLevel - 1);
    return std::max(1, newestLevel);
}

// The container moves down to show higher levels, so its y runs from 0 (bottom of the map) to
// -room (top). With a view of 800 and a container of 3000, a level at 1000 gives -(1000 - 400) =
// -600; a level at 300 would need a positive y and is held at 0.
float StageBase::middleContainerY(float y, float viewHeight, float containerHeight) {
    const float room = std::max(0.0f, containerHeight - viewHeight);
    return -std::clamp(y - viewHeight / 2, 0.0f, room);
}

// Same range as middleContainerY, but the level ends up a quarter of the way up the view. With a
// view of 800 and a container of 3000, a level at 1000 gives 200 - 1000 = -800, and one at 100 is
// held at 0.
float StageBase::quarterContainerY(float y, float viewHeight, float containerHeight) {
    const float lowest = std::min(0.0f, viewHeight - containerHeight);
    return std::clamp(viewHeight / 4 - y, lowest, 0.0f);
}

// The percentage counts from the top of the map while container y counts from the bottom, hence
// the 1 minus. With a room of 2200, y = 0 gives 100, y = -2200 gives 0 and y = -600 gives about
// 72.7.
float StageBase::scrollPercentFor(float targetY, float viewHeight, float containerHeight) {
    const float room = containerHeight - viewHeight;
    if (room <= 0) return 0;
    return std::clamp((1 - std::fabs(targetY) / room) * 100, 0.0f, 100.0f);
}

int StageBase::chooseFailureGiftBag(int paymentDay, int paymentCount, int playDay) {
    // The count belongs to the day it was made on; another day's count says
    // nothing about today.
    const int today = paymentDay == playDay ? paymentCount : 0;
    // Three purchases today give bag 2; two today, or three on another day, give bag 1.
    return today > 2 ? 2 : 1;
}

// Play day 30 gives 30, 45 gives 14, and 31 gives 1 because the remainder 0 is no valid day.
int StageBase::checkinDayFor(int playDay) {
    const int d = playDay % 31;
    return d == 0 ? 1 : d;
}

eng::Value StageBase::createScrollToLevelData(int level, bool special, bool open) {
    return eng::Value(eng::ValueMap{{"lv", eng::Value(level)}, {"sp", eng::Value(special)}, {"open", eng::Value(open)}});
}

// The outputs are reset first, so a payload that is no map leaves level 0, which onScrollToLevel()
// takes as nothing to do. The keys must match those of createScrollToLevelData().
void StageBase::getScrollToLevelData(const eng::Value& value, int& level, bool& special, bool& open) {
    level = 0;
    special = false;
    open = false;
    if (value.getType() != eng::Value::Type::Map) return;
    const eng::ValueMap& map = value.asValueMap();
    level = eng::valueAt(map, "lv").asInt();
    special = eng::valueAt(map, "sp").asBool();
    open = eng::valueAt(map, "open").asBool();
}

// --- building ----------------------------------------------------------------

bool StageBase::init(StageType type) {
    if (!Layer::init()) return false;
    type_ = type;
    GameData* play = GameData::getInstance();
    larder::UserData* profile = larder::UserData::getInstance();
    play->spMode = isSpecial();
    newestLevel_ = std::max(1, profile->getNewestLevelId(isSpecial()));
    // Mode 1 is folded into 2, the value that onScrollToLevel() and a handled mode 5 also leave
    // behind for an ordinary entry.
    if (play->stageEnterMode == 1) play->stageEnterMode = 2;
    // Without a chosen level the newest one stands in, since a level without a button has height 0
    // and would put the map at its bottom.
    if (play->currentLevelId <= 0) play->currentLevelId = newestLevel_;
    flagLevel_ = chooseFlagLevel(play->stageEnterMode, play->currentLevelId, newestLevel_, getNextChapterLockLevel(),
                                 isSpecial());

    actions_ = larder::ActionList::create();
    addChild(actions_);
    popups_ = PopupBoxManager::create();
    addChild(popups_);

    initStageScrollView();
    createStageAttachment();
    createLevelWidgets();
    initStageChapterLock();
    initUI();
    initFlag();
    initFinger();
    initLevelHalo();
    initStageScrollViewPosition();
    prepareStarShow();
    createGiftBags();
    if (profile->isFirstLogin())
        createLoginGiftBag();
    else
        play->setFirstLoginFlag(false);  // the present was taken: no welcome in the chain

    if (isSpecial())
        GameAudioPlayer::getInstance()->playStageSpBGM();
    else
        GameAudioPlayer::getInstance()->playStageNormalBGM();
    addGlobalTouchControl();
    addBackKey();
    // Runs once a second under its own key.
    schedule([this](float dt) { ticketRecoverUpdate(dt); }, 1.0f, "ticketRecoverUpdate");

    createPanels();
    registerMapEvents();
    onEnterStage();
    GameAudioPlayer::preloadMarkedEffects();
    return true;
}

// Stacks the pictures from the bottom up: with heights 1000 and 1200 the second one starts at y =
// 1000 and the container is 2200 high. A picture that fails to load is left out and takes up no
// height. The container is at least as high as the window.
void StageBase::initStageScrollView() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    scroll_ = eng::ui::ScrollView::create();
    scroll_->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    scroll_->setScrollBarEnabled(false);
    scroll_->setBounceEnabled(false);
    scroll_->setContentSize(win);
    addChild(scroll_, 0);
    float height = 0;
    std::vector<eng::Sprite*> pictures;
    for (const std::string& file : getStageBackgroundMaps()) {
        eng::Sprite* picture = eng::Sprite::create(file);
        if (picture == nullptr) continue;
        picture->setAnchorPoint({0, 0});
        picture->setPosition(0, height);
        height += picture->getContentSize().height;
        pictures.push_back(picture);
    }
    // The final height is known only after the loop, so the pictures are collected first and added
    // once the container has its size.
    scroll_->setInnerContainerSize(eng::Size(win.width, std::max(height, win.height)));
    for (eng::Sprite* picture : pictures) scroll_->addChild(picture, 0);
}

// A level without a row in the layout table has height 0, the bottom of the map.
float StageBase::levelHeight(int level) const {
    auto it = levelY_.find(level);
    return it != levelY_.end() ? it->second : 0.0f;
}

eng::ui::Widget* StageBase::getLevelWidget(int level) const {
    if (scroll_ == nullptr) return nullptr;
    // The tag base keeps level buttons apart from children with small tags; level 12 has tag
    // 10012. createLevelWidgets() must use the same sum.
    return dynamic_cast<eng::ui::Widget*>(scroll_->getInnerContainer()->getChildByTag(level + kLevelWidgetTagBase));
}

void StageBase::createLevelWidgets() {
    // Holds the template tree for the whole function, because the buttons are cloned from widgets
    // inside it.
    eng::RefPtr<eng::Node> templates(eng::ui::LayoutReader::createNode(kLevelTemplate));
    eng::ui::Widget* ordinary = templates ? eng::ui::Helper::seekWidgetByName(templates.get(), "Xuan_Guan_1") : nullptr;
    eng::ui::Widget* four = templates ? eng::ui::Helper::seekWidgetByName(templates.get(), "Xuan_Guan_2") : nullptr;
    const DBC* layout = tableOf(getStageLevelLayout());
    // Without the layout table or the ordinary template no button is made; a missing four-star
    // template only makes those levels fall back to the ordinary one.
    if (layout == nullptr || ordinary == nullptr) return;
    std::vector<int> newElements, newCharacters;
    if (!isSpecial()) {
        if (const DBC* news = tableOf(table::kNewElementLevels)) {
            for (int r = 0; r < news->getRowCount(); ++r) {
                const DBC::DBC_FIELD* row = news->search(r, 0);
                if (row == nullptr || news->getColumnCount() < 3) continue;
                // Column 1 names a level that brings a new element and column 2 one that brings a
                // new character; 0 or less means none in this row.
                if (row[1].toInt() > 0) newElements.push_back(row[1].toInt());
                if (row[2].toInt() > 0) newCharacters.push_back(row[2].toInt());
            }
        }
    }
    larder::UserData* profile = larder::UserData::getInstance();
    const GameData* play = GameData::getInstance();
    const int lock = getNextChapterLockLevel();
    for (int r = 0; r < layout->getRowCount(); ++r) {
        const DBC::DBC_FIELD* row = layout->search(r, 0);
        if (row == nullptr || layout->getColumnCount() < 3) continue;
        // A layout row holds the level, then its x and its y inside the container.
        const int level = row[0].toInt();
        // Any score above 0 counts as passed, whatever the stars.
        const bool passed = profile->getScore(level, isSpecial()) > 0;
        const bool newest = level == newestLevel_;
        const bool star4 = GameData::isStar4Level(level, isSpecial());
        eng::ui::Widget* source = star4 && four != nullptr ? four : ordinary;
        auto* widget = dynamic_cast<eng::ui::Widget*>(source->clone());
        if (widget == nullptr) continue;
        const eng::Vec2 at(static_cast<float>(row[1].toDouble()), static_cast<float>(row[2].toDouble()));
        widget->setPosition(at);
        widget->setVisible(true);
        // Recorded for levelHeight(), which the scroll targets are computed from.
        levelY_[level] = at.y;
        scroll_->addChild(widget, 3, level + kLevelWidgetTagBase);
        // Passed levels are bright and later ones gray. The newest unpassed level is bright, with
        // two exceptions: on entry after a first win, when the flag has yet to walk, and when it
        // is itself the active lock level, such as newest 30 with lock 30.
        const bool gray = !passed && (!newest || play->stageEnterMode == kFirstWin || (isLockActive(lock) && level == lock));
        setGrayLevelWidget(widget, level, gray);
        const int stars = profile->getStar(level, isSpecial());
        // Star k is lit from k stars on: a passed level with 2 stars shows stars 1 and 2 lit and
        // star 3 dark. On a level not yet passed the stars are hidden altogether.
        for (int k = 1; k <= (star4 ? 4 : 3); ++k) {
            eng::ui::Widget* star = eng::ui::Helper::seekWidgetByName(widget, "Star_" + std::to_string(k));
            if (star == nullptr) continue;
            star->setVisible(passed);
            star->setBright(stars >= k);
        }
        // Only levels still ahead of the player carry the mark, so it goes once the level is the
        // newest or has been passed.
        if (!isSpecial() && !passed && !newest) {
            const bool element = std::count(newElements.begin(), newElements.end(), level) > 0;
            const bool character = std::count(newCharacters.begin(), newCharacters.end(), level) > 0;
            if (element || character) {
                if (eng::SkeletonAnimation* mark = SpineDataCache::getInstance()->createAnimationWithBinary(
                        "Xinyuansu.skel", "Xinyuansu.atlas", 1.0f)) {
                    // A level that brings both shows the element animation.
                    mark->setAnimation(0, element ? "xinyuansu" : "xinrenwu", true);
                    mark->setPosition(widget->getContentSize().width / 2, widget->getContentSize().height);
                    mark->setName("newElement");
                    widget->addChild(mark, 5);
                }
            }
        }
        const StageType stage = type_;
        // passed and newest are captured by value, so a tap is judged by the progress at the time
        // the button was made.
        widget->addClickEventListener(
            [this, level, passed, newest, stage](eng::Ref*) { onLevelTapped(level, passed, newest, stage); });
    }
}

// Changes the digits and the button together, since the gray look needs both. isLevelWidgetGray()
// reads only the button's bright flag, so that flag must go along with the digits.
void StageBase::setGrayLevelWidget(eng::ui::Widget* widget, int level, bool gray) {
    if (widget == nullptr) return;
    if (auto* digits = dynamic_cast<eng::ui::TextAtlas*>(eng::ui::Helper::seekWidgetByName(widget, "guan_ka")))
        digits->setProperty(std::to_string(level), gray ? kGrayDigits : kNormalDigits, kDigitWidth, kDigitHeight, "0");
    widget->setBright(!gray);
}

bool StageBase::isLevelWidgetGray(int level) const {
    const eng::ui::Widget* widget = getLevelWidget(level);
    return widget != nullptr && !widget->isBright();
}

int StageBase::getShownStars(int level) const {
    eng::ui::Widget* widget = getLevelWidget(level);
    if (widget == nullptr) return 0;
    int lit = 0;
    // Asks for four stars on every button; a three-star button has no fourth, which then counts as
    // unlit. Visibility is checked too, because an unpassed level hides its stars.
    for (int k = 1; k <= 4; ++k) {
        const eng::ui::Widget* star = eng::ui::Helper::seekWidgetByName(widget, "Star_" + std::to_string(k));
        if (star != nullptr && star->isVisible() && star->isBright()) ++lit;
    }
    return lit;
}

void StageBase::onLevelTapped(int level, bool passed, bool newest, StageType type) {
    if (!passed && !newest) return;  // locked
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    GameData* play = GameData::getInstance();
    larder::UserData* profile = larder::UserData::getInstance();
    // Stored before the event goes out, so its listeners find the tapped level and stage in
    // GameData.
    play->currentLevelId = level;
    play->spMode = type == Special;
    // Failures count per play day. On the first tap of a new day the old counts are dropped and
    // the reset is saved, so yesterday's defeats cannot trigger today's gift bag.
    if (profile->levelFailInfo_.day != profile->getPlayDay()) {
        profile->resetLevelFailInfo();
        larder::SaveManager::getInstance()->save();
    }
    const int failures = profile->levelFailInfo_.retMap[play->getRealLevelId()];
    if (play->justLost && failures >= 2) {
        // Clearing the flag makes the offer once per defeat: after a second failure the first tap
        // brings the gift bag, and the next tap goes on to the start panel.
        play->justLost = false;
        eng::Value bag(chooseFailureGiftBag(profile->giftBagPaymentInfo_.day, profile->giftBagPaymentInfo_.count,
                                            profile->getPlayDay()));
        events::send(events::kGiftBag, bag);
        return;
    }
    events::send(events::kShowStart);
}

// --- scrolling ---------------------------------------------------------------

eng::Vec2 StageBase::getLevelWidgetPosition(int level) const {
    const float view = scroll_->getContentSize().height;
    const float c = scroll_->getInnerContainerSize().height;
    return {0, middleContainerY(levelHeight(level), view, c)};
}

eng::Vec2 StageBase::getLevelWidgetStarPosition(int level) const {
    const float view = scroll_->getContentSize().height;
    const float c = scroll_->getInnerContainerSize().height;
    return {0, quarterContainerY(levelHeight(level), view, c)};
}

// Jumps without animation. After a first win the level sits lower in the view, which leaves room
// above it for the flying stars.
void StageBase::initStageScrollViewPosition() {
    const int mode = GameData::getInstance()->stageEnterMode;
    const int level = GameData::getInstance()->currentLevelId;
    scroll_->setInnerContainerPosition(mode == kFirstWin ? getLevelWidgetStarPosition(level)
                                                         : getLevelWidgetPosition(level));
}

// Turns the target position into a percentage, as the animated scroll takes no position. The last
// argument makes the motion slow down towards its end.
void StageBase::scrollToLevel(int level) {
    const float target = getLevelWidgetPosition(level).y;
    const float percent =
        scrollPercentFor(target, scroll_->getContentSize().height, scroll_->getInnerContainerSize().height);
    scroll_->scrollToPercentVertical(percent, kScrollSeconds, true);
}

// --- touch gate, back key, events --------------------------------------------

void StageBase::addGlobalTouchControl() {
    gate_ = eng::EventListenerTouchOneByOne::create();
    gate_->setSwallowTouches(true);
    // Returning true claims the touch, and as the listener swallows touches, nothing behind it
    // gets them. With the gate open it returns false and the touch passes on.
    gate_->onTouchBegan = [this](eng::Touch*, eng::Event*) { return !touchEnabled_; };
    // A negative fixed priority puts the gate ahead of the listeners that belong to nodes, such as
    // the level buttons.
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(gate_, -1);
}

void StageBase::setGlobalTouchEnable(bool enable) { touchEnabled_ = enable; }

void StageBase::enableGlobalTouchAction() {
    // The sync step must come first: it holds back the opening until the actions queued earlier
    // have finished.
    actions_->addActions(larder::SyncAction::create(), larder::FunctionAction::create([this] {
                             setGlobalTouchEnable(true);
                         }));
}

void StageBase::addBackKey() {
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event*) {
        // exitPanel_ is read at the key press, not here, because init() sets up the key before
        // createPanels() makes the panel.
        if (key != eng::KeyCode::Back || exitPanel_ == nullptr) return;
        // The back key asks first; a second press takes the question back.
        if (exitPanel_->isOpen())
            exitPanel_->closePanel(true, {});
        else
            events::send(ExitPanel::kShowEvent);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
    backKey_ = keys;
}

void StageBase::registerEvent(const std::string& name, std::function<void(eng::EventCustom*)> callback) {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto it = events_.find(name);
    // The map keeps one listener per name, and onExit() removes just those. An old listener left
    // in the dispatcher would still be called with this map after it is gone.
    if (it != events_.end()) dispatcher->removeEventListener(it->second);
    events_[name] = dispatcher->addCustomEventListener(name, std::move(callback));
}

void StageBase::registerMapEvents() {
    registerEvent(events::kTicketChange, [this](eng::EventCustom*) { updateUI(); });
    registerEvent(events::kUpdateUI, [this](eng::EventCustom*) { updateUI(); });
    registerEvent(events::kUpdateDiamond, [this](eng::EventCustom*) { updateUI(); });
    // An event without a payload counts as false here, while the one for the touch gate below
    // counts as true and opens it.
    registerEvent(events::kSetVisibleStore,
                  [this](eng::EventCustom* e) { topBarChangeOrder(events::payloadBool(e, false)); });
    registerEvent(events::kShowStart, [this](eng::EventCustom*) {
        startPanelOpen_ = true;
        if (finger_ != nullptr) finger_->hide();
    });
    registerEvent(events::kCloseStart, [this](eng::EventCustom*) { startPanelOpen_ = false; });
    registerEvent(events::kShowFullTicketTip, [this](eng::EventCustom*) {
        // The label is made on first use and kept, so later events only play it again.
        if (fullTicketTip_ == nullptr) {
            fullTicketTip_ = panels::createFloatTipLabel(getGameText(1));
            if (fullTicketTip_ != nullptr) addChild(fullTicketTip_, 23);
        }
        panels::playFloatTipLabel(fullTicketTip_);
    });
    registerEvent(events::kScrollToLevel, [this](eng::EventCustom* e) { onScrollToLevel(e); });
    registerEvent(events::kItemsCollect, [this](eng::EventCustom* e) {
        const ItemCollectData data = events::payloadRecord<ItemCollectData>(e);
        items::collectItems(this, actions_, data, getHomeWidget("bei_bao"), bagAnimation_, getHomeWidget("Image_HuoBi_2"),
                            getHomeWidget("Image_HuoBi_3"));
    });
    registerEvent(events::kShowUseItemAnim, [this](eng::EventCustom* e) {
        const events::UseItemAnimData data = events::payloadRecord<events::UseItemAnimData>(e);
        useItemAnimation(data.itemId, data.source);
    });
    registerEvent(events::kUpdateRedPoint, [this](eng::EventCustom*) {
        updateRecipeRedPoint();
        updateStarsRedPoint();
        updateMissionRedPoint();
    });
    registerEvent(events::kEnableGlobalTouch,
                  [this](eng::EventCustom* e) { setGlobalTouchEnable(events::payloadBool(e, true)); });
}

void StageBase::onScrollToLevel(eng::EventCustom* event) {
    // The payload is the sender's: read it now, keep only the copies.
    int level = 0;
    bool special = false, open = false;
    getScrollToLevelData(events::payloadValue(event), level, special, open);
    if (level <= 0) return;
    GameData* play = GameData::getInstance();
    // Stored before the stage check, because a map of the other stage reads both values when it is
    // built.
    play->currentLevelId = level;
    play->spMode = special;
    if (special != isSpecial()) {
        // The level is on the other map, so the wish travels through the enter mode: 5 makes the
        // new map open its start panel, 2 makes it enter normally.
        play->stageEnterMode = open ? 5 : 2;
        SceneManager::getInstance()->goStageScene(true);
        return;
    }
    scrollToLevel(level);
    // The delay is scheduled on this layer and has its own key; the callback captures nothing.
    if (open) scheduleOnce([](float) { events::send(events::kShowStart); }, kReopenAfterScroll, "reopenStart");
}

void StageBase::createPanels() {
    // The start panel gets a function instead of the icon itself, so it asks for the energy icon
    // when it needs it.
    startPanel_ = StartPanel::create(this, [this] { return getEnergyIcon(); });
    if (startPanel_ != nullptr) addChild(startPanel_, kStartPanelZ);
    laterPanel_ = ComingLaterPanel::create();
    if (laterPanel_ != nullptr) addChild(laterPanel_, kLaterPanelZ);
    exitPanel_ = ExitPanel::create();
    if (exitPanel_ != nullptr) addChild(exitPanel_, kExitPanelZ);
    createRewardPanels();
    createOtherPanels();
}

// --- entering and leaving ----------------------------------------------------

void StageBase::queueEntryPopups() {
    GameData* play = GameData::getInstance();
    const bool fromCover = SceneManager::getInstance()->getPreSceneTag() == Cover;
    if (play->isFirstLogin()) {
        popups_->pushBack([] { events::send(events::kShowFirstLoginGiftBag); });
    } else if (fromCover) {
        queueDailyPopups();
    }
    if (!isSpecial())
        popups_->pushBack([this] {
            scheduleOnce([](float) { events::send(events::kShowStart); }, kAutoStartDelay, "autoStart");
        });
}

void StageBase::queueDailyPopups() {
    larder::UserData* profile = larder::UserData::getInstance();
    const int day = profile->getPlayDay();
    // No check-in on play day 1. Later the day worked out from the play day must equal the
    // profile's check-in day: on play day 33 the profile has to stand at 2.
    if (day > 1 && checkinDayFor(day) == profile->getCheckinDay() && daily::canCheckin())
        popups_->pushBack([] { events::send(events::kShowCheckin); });
    if (profile->giftbagLastDay_ != day) {
        // Marked and saved when queued, not when shown, so coming back to the map on the same play
        // day does not queue a second bag.
        profile->giftbagLastDay_ = day;
        larder::SaveManager::getInstance()->save();
        // The bag is drawn when its turn comes, and only from those canOfferGiftBag() accepts. An
        // id of 0 means none was found; a step that shows nothing must call run() itself, or the
        // pop-ups behind it would wait for good.
        popups_->pushBack([this] {
            const int id = giftbags::getRandomGift([](int goods) { return canOfferGiftBag(goods); });
            if (id != 0)
                addGiftBag(id);
            else
                popups_->run();  // no bag today: the chain goes on
        });
    }
}

void StageBase::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The engine can report a finished transition again when the layer is entered once more; the
    // celebration and the pop-ups must start only once per map.
    if (started_) return;
    started_ = true;
    GameData* play = GameData::getInstance();
    switch (play->stageEnterMode) {
        case 3:
            if (play->starsImproved) {
                // The animation queues its steps first, so the gate opens after them. Without
                // better stars there is nothing to wait for.
                starShowAnimation();
                enableGlobalTouchAction();
            } else {
                setGlobalTouchEnable(true);
            }
            break;
        case 4: setGlobalTouchEnable(true); break;
        case 5:
            events::send(events::kShowStart);
            // Set back to 2, so the next entry does not open the start panel again by itself.
            play->stageEnterMode = 2;
            setGlobalTouchEnable(true);
            break;
        // The gate is not opened here, so touches stay blocked as the stars and the flag set off.
        case kFirstWin:
            starShowAnimation();
            flagMoveAction();
            break;
        default:
            queueEntryPopups();
            popups_->run();
            setGlobalTouchEnable(true);
            break;
    }
}

// These listeners hang on the dispatcher and not on this node, and their callbacks hold this map.
// Each must be removed before the map goes, or a later event would reach a dead object. The
// pointers are cleared because the dispatcher may free a removed listener.
void StageBase::onExit() {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    for (auto& [name, listener] : events_) dispatcher->removeEventListener(listener);
    events_.clear();
    if (gate_ != nullptr) dispatcher->removeEventListener(gate_);
    gate_ = nullptr;
    if (backKey_ != nullptr) dispatcher->removeEventListener(backKey_);
    backKey_ = nullptr;
    Layer::onExit();
}

}  // namespace larder
