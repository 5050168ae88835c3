/*
 * Runs the daily check-in: a row of day icons, a flag over the current day, a bubble listing a
 * day's rewards, and the check-in itself. The profile's check-in day drives the display; icons,
 * flag and button are derived from it and must be refreshed after it moves. checkin() changes and
 * saves the profile without touching a widget, and checkinCallback() wraps it with the visible
 * updates. Closing ends by sending the next-panel event, either directly or behind an action
 * queued on the host. During the first check-in, show() also starts a ticket hint that hides the
 * check-in button for a while.
 */
#include "panels/CheckInPanel.h"

#include <cstdio>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/SyncAction.h"
#include "actions/WrapAction.h"
#include "app/GameAudioPlayer.h"
#include "data/GameData.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/Label.h"
#include "engine/media/Scale9Sprite.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/Helper.h"
#include "panels/CustomEvents.h"
#include "panels/DailyRules.h"
#include "panels/TableCells.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"
#include "util/GameUtils.h"

namespace larder {

namespace {
constexpr const char* kFlagPicture = "QD_Flag.png";
constexpr const char* kBubblePicture = "QD_ti_shi_di.png";
constexpr const char* kPassPicture = "QD_waypoint_pass.png";
constexpr const char* kWayPicture = "QD_waypoint.png";
constexpr const char* kGrayPicture = "QD_waypoint_gray.png";
constexpr const char* kDigits = "QD_shu_zi.png";
constexpr float kBubbleWidth = 170;
constexpr float kFlagLift = 35;
constexpr int kHintZ = 24;
constexpr float kHintDrop = 400;
constexpr int kFlagMoveTag = 0xf1a9;
constexpr int kBubbleTag = 0xb0b;
}  // namespace

CheckInPanel* CheckInPanel::create(ActionList* hostActions, std::function<ActionBase*()> firstCheckinAction) {
    return eng::createAndInit<CheckInPanel>(hostActions, std::move(firstCheckinAction));
}

bool CheckInPanel::init(ActionList* hostActions, std::function<ActionBase*()> firstCheckinAction) {
    if (!BasePanel::init()) return false;
    hostActions_ = hostActions;
    // Only stored here; close() calls it when it is needed, and an empty function is allowed.
    firstCheckinAction_ = std::move(firstCheckinAction);
    registerEvent(events::kShowCheckin, [this](eng::EventCustom* e) { show(e); });
    return true;
}

// --- rules -------------------------------------------------------------------

bool CheckInPanel::canCheckin() { return daily::canCheckin(); }

// Column 1 holds the rewards as text, column 2 the day's own picture, and column 3 must be exactly
// 1 for that picture to be used.
CheckInPanel::Day CheckInPanel::getDay(int day) {
    Day d;
    d.reward = items::parseItemDesc(tables::cellText(kCheckinTable, day, 1));
    d.picture = tables::cellText(kCheckinTable, day, 2);
    d.showPicture = tables::cellInt(kCheckinTable, day, 3, 0) == 1;
    return d;
}

items::ItemList CheckInPanel::checkin(int* rewardedDay, bool* wrapped) {
    if (!canCheckin()) return {};
    UserData* profile = UserData::getInstance();
    // The day is read before addCheckinDay() moves it on, because the reward and rewardedDay
    // belong to the day being claimed. When no check-in is possible, the function has already
    // returned an empty list and left both outputs untouched.
    const int day = profile->getCheckinDay();
    items::ItemList reward = getDay(day).reward;
    for (const auto& [item, count] : reward) profile->addItem(item, count);
    const bool wrap = profile->addCheckinDay();
    // One save after both the items and the day have changed, so the reward and the step to the
    // next day are saved together.
    SaveManager::getInstance()->save();
    if (rewardedDay != nullptr) *rewardedDay = day;
    if (wrapped != nullptr) *wrapped = wrap;
    return reward;
}

// The order of the tests matters: a passed day shows the pass mark even if it has a picture of its
// own. With current 5 and no own pictures, day 4 gets the pass mark, day 5 the waypoint and day 6
// the gray one.
std::string CheckInPanel::iconPicture(int day, int current, const Day& row) {
    if (day < current) return kPassPicture;
    if (row.showPicture && !row.picture.empty()) return row.picture;
    return day == current ? kWayPicture : kGrayPicture;
}

// --- building ----------------------------------------------------------------

eng::ui::Widget* CheckInPanel::getWidget(const std::string& name) const {
    return layout_ != nullptr ? eng::ui::Helper::seekWidgetByName(layout_, name) : nullptr;
}

eng::ui::Button* CheckInPanel::getDayButton(int day) const {
    auto it = icons_.find(day);
    return it != icons_.end() ? it->second : nullptr;
}

void CheckInPanel::lazyInit() {
    if (built_) return;
    // The sheet is loaded before the icons, flag and bubble are made, since they look up their
    // frames by name.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    built_ = true;
    addChild(layout_);
    if (eng::ui::Widget* x = getWidget("Button_x")) x->addClickEventListener([this](eng::Ref*) { close(); });
    for (int day = 1; day <= kDays; ++day) {
        char name[16];
        std::snprintf(name, sizeof name, "icon_%d", day);
        auto* button = dynamic_cast<eng::ui::Button*>(getWidget(name));
        // A day without a button stays out of icons_; getDayButton() then returns null and
        // setIconState() skips it.
        if (button == nullptr) continue;
        button->setTag(day);
        button->addClickEventListener([this, day](eng::Ref*) { iconCallback(day); });
        icons_[day] = button;
    }
    refreshIcons();
    if (eng::ui::Widget* base = getWidget("base")) {
        // A tap on the background only puts the reward bubble away; the panel stays open.
        base->setTouchEnabled(true);
        base->addClickEventListener([this](eng::Ref*) { hideRewardList(); });
    }
    if (eng::ui::Widget* check = getWidget("checkin"))
        check->addClickEventListener([this](eng::Ref*) {
            // Asked at the moment of the tap, so the one button checks in while that is possible
            // and closes the panel afterwards.
            if (canCheckin())
                checkinCallback();
            else
                close();
        });
    flag_ = eng::Sprite::createWithSpriteFrameName(kFlagPicture);
    // The flag and the bubble are looked up as sheet frames first and as files of their own
    // second; if both fail, the pointer stays null and later uses are skipped.
    if (flag_ == nullptr) flag_ = eng::Sprite::create(kFlagPicture);
    if (flag_ != nullptr) {
        // Anchored at the bottom centre, so the flag's foot, not its middle, stands on the
        // computed point.
        flag_->setAnchorPoint({0.5f, 0});
        layout_->addChild(flag_, 2);
    }
    bubble_ = eng::Scale9Sprite::createWithSpriteFrameName(kBubblePicture, eng::Rect(20, 20, 20, 20));
    if (bubble_ == nullptr) bubble_ = eng::Scale9Sprite::create(kBubblePicture, eng::Rect(20, 20, 20, 20));
    if (bubble_ != nullptr) {
        bubble_->setAnchorPoint({0.5f, 0});
        bubble_->setVisible(false);
        // A child of the panel and not of the layout, so the opening and closing scale does not
        // act on it; showRewardList() converts its position into panel space for the same reason.
        addChild(bubble_, 3);
    }
}

void CheckInPanel::setIconState(eng::ui::Button* button, const std::string& picture, bool showPicture, int day) {
    if (button == nullptr) return;
    const int current = UserData::getInstance()->getCheckinDay();
    // A partial row is enough, because iconPicture() reads only the picture and its switch, not
    // the reward.
    Day row;
    row.picture = picture;
    row.showPicture = showPicture;
    const std::string file = iconPicture(day, current, row);
    // Passed days take no taps; the current day and later ones can show their rewards.
    button->setTouchEnabled(day >= current);
    button->setScale9Enabled(false);
    button->ignoreContentAdaptWithSize(true);
    // The day pictures are frames of the check-in sheet.
    const auto type = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(file) != nullptr
                          ? eng::ui::TextureResType::PLIST
                          : eng::ui::TextureResType::LOCAL;
    // The type must match where the picture was found: a sheet frame is loaded by frame name,
    // anything else as a file.
    button->loadTextures(file, file, "", type);
}

void CheckInPanel::refreshIcon(int day) {
    const Day row = getDay(day);
    setIconState(getDayButton(day), row.picture, row.showPicture, day);
}

void CheckInPanel::refreshIcons() {
    for (int day = 1; day <= kDays; ++day) refreshIcon(day);
}

// The result is in world coordinates, with the lift added in world units; callers convert it into
// the space of the node they place. Without a button for the day it is (0, 0).
eng::Vec2 CheckInPanel::getPositionAt(int day) const {
    eng::ui::Button* button = getDayButton(day);
    if (button == nullptr) return {0, 0};
    return button->getWorldPosition() + eng::Vec2(0, kFlagLift);
}

// --- showing -----------------------------------------------------------------

void CheckInPanel::show(eng::EventCustom*) {
    lazyInit();
    if (layout_ == nullptr) return;
    // Repeated at each show, because the layout is built only once and the check-in day may have
    // moved since.
    refreshIcons();
    showPanel(layout_, true, 1.0f, false);
    // The flag stands over the current day. The layout is still growing
    // here, so the flag is placed in the layout's own units: at full size it
    // stands where getPositionAt says.
    if (eng::ui::Button* today = getDayButton(UserData::getInstance()->getCheckinDay());
        today != nullptr && flag_ != nullptr && flag_->getParent() != nullptr)
        flag_->setPosition(flag_->getParent()->convertToNodeSpace(today->getWorldPosition()) + eng::Vec2(0, kFlagLift));
    setCheckButton();
    // The hint starts at each show for as long as the profile reports a first check-in; close()
    // marks it only once a check-in is done.
    if (UserData::getInstance()->isFirstCheckin()) showInfitiniTicketPanel();
}

// The button holds two children, one for checking in and one for closing, and exactly one is made
// visible. They follow the same canCheckin() that the tap handler asks, so the face matches what a
// tap does.
void CheckInPanel::setCheckButton() {
    eng::ui::Widget* check = getWidget("checkin");
    if (check == nullptr) return;
    const bool can = canCheckin();
    if (eng::Node* on = eng::ui::Helper::seekWidgetByName(check, "qian_dao")) on->setVisible(can);
    if (eng::Node* off = eng::ui::Helper::seekWidgetByName(check, "guan_bi")) off->setVisible(!can);
}

// bubbleDay_ outlives the bubble's hiding, so visibility is tested first and a hidden bubble
// reports 0.
int CheckInPanel::getShownDay() const { return bubble_ != nullptr && bubble_->isVisible() ? bubbleDay_ : 0; }

void CheckInPanel::iconCallback(int day) {
    if (day < UserData::getInstance()->getCheckinDay()) return;
    showRewardList(day);
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
}

void CheckInPanel::showRewardList(int day) {
    if (bubble_ == nullptr) return;
    // The rows are rebuilt only when the day changes; showing the same day again reuses them and
    // just places the bubble.
    if (day != bubbleDay_) {
        bubble_->removeAllChildren();
        const items::ItemList reward = getDay(day).reward;
        const float n = static_cast<float>(reward.size());
        bubble_->setPreferredSize(eng::Size(kBubbleWidth, n * kRewardRow));
        float k = 0;
        for (const auto& [item, count] : reward) {
            // Rows run from top to bottom, each centred in its height. With two rewards the first
            // sits at 1.5 rows above the bubble's bottom and the second at 0.5.
            const float y = n * kRewardRow - kRewardRow / 2 - k * kRewardRow;
            eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(items::getItemImageName(item, true));
            if (icon == nullptr) icon = eng::Sprite::create(items::getItemImageName(item, true));
            if (icon != nullptr) {
                icon->setAnchorPoint({0, 0.5f});
                icon->setPosition(10, y);
                icon->setScale(0.6f);
                bubble_->addChild(icon);
            }
            // The character map starts at '0' with cells of 24 by 30, so the count is written as
            // bare digits.
            if (eng::Label* label = eng::Label::createWithCharMap(kDigits, 24, 30, '0')) {
                label->setString(std::to_string(count));
                label->setAnchorPoint({0, 0.5f});
                label->setPosition(80, y);
                label->setScale(0.65f);
                label->setTag(kBubbleTag);
                bubble_->addChild(label);
            }
            // Counted even when a picture or label could not be made, so the remaining rows keep
            // their places.
            ++k;
        }
        bubbleDay_ = day;
    }
    bubble_->setPosition(convertToNodeSpace(getPositionAt(day)));
    bubble_->setVisible(true);
}

void CheckInPanel::hideRewardList() {
    if (bubble_ != nullptr) bubble_->setVisible(false);
}

void CheckInPanel::checkinCallback() {
    hideRewardList();
    int day = 0;
    bool wrapped = false;
    if (canCheckin()) {
        events::RewardList reward = checkin(&day, &wrapped);
        events::sendRecord(events::kShowReward, reward);
        // Read after checkin(), so this is the day the flag moves to, while day is the one just
        // rewarded.
        const int next = UserData::getInstance()->getCheckinDay();
        // Without a wrap only two icons change: the rewarded day turns to passed and the next
        // becomes current. A wrap changes the state of the other days too, so the whole row is
        // redrawn.
        if (wrapped) {
            refreshIcons();
        } else {
            refreshIcon(day);
            refreshIcon(next);
        }
        if (flag_ != nullptr && flag_->getParent() != nullptr) {
            // An earlier move still running would pull the flag towards its old target.
            flag_->stopActionByTag(kFlagMoveTag);
            eng::Action* move = eng::MoveTo::create(0.5f, flag_->getParent()->convertToNodeSpace(getPositionAt(next)));
            move->setTag(kFlagMoveTag);
            flag_->runAction(move);
        }
        GameAudioPlayer::getInstance()->playSFX(kTapSound);
    }
    // Runs even if no check-in took place, so the button shows the present state either way.
    setCheckButton();
}

void CheckInPanel::close() {
    hideRewardList();
    // closePanel calls this only when the animation has finished, and not at all if the panel was
    // already closing, so a second tap does not send the next-panel event twice.
    closePanel(true, [this] {
        UserData* profile = UserData::getInstance();
        // The hint's icon animation follows only the check-in it pointed to.
        if (profile->isFirstCheckin() && !canCheckin()) {
            profile->setFirstCheckin();
            SaveManager::getInstance()->save();
            ActionBase* icon = firstCheckinAction_ ? firstCheckinAction_() : nullptr;
            if (hostActions_ != nullptr && icon != nullptr) {
                // The event is placed behind the icon's action in one wrapped sequence, and the
                // return below keeps it from also being sent directly. Without a host list or an
                // icon action, control falls through to the plain send.
                WrapAction* wrap = WrapAction::create();
                wrap->pushBack(icon);
                wrap->pushBack(SyncAction::create());
                wrap->pushBack(FunctionAction::create([] { events::send(events::kNextPanel); }));
                hostActions_->pushFront(wrap);
                return;
            }
        }
        events::send(events::kNextPanel);
    });
}

// The check-in button is hidden first and comes back at the end of either path below, so the hint
// plays before a check-in can be tapped.
void CheckInPanel::showInfitiniTicketPanel() {
    eng::ui::Widget* check = getWidget("checkin");
    if (check != nullptr) check->setVisible(false);
    // The ticket goes into the host when there is one, so it is drawn in the host's child order
    // and is not tied to this panel's own scale.
    eng::Node* parent = getParent() != nullptr ? getParent() : this;
    const std::string file = items::getItemImageName(items::kInfinitiTicket, false);
    eng::Sprite* ticket = eng::Sprite::createWithSpriteFrameName(file);
    if (ticket == nullptr) ticket = eng::Sprite::create(file);
    if (ticket == nullptr) {
        // Nothing to fly: the tip still comes and goes.
        scheduleOnce([](float) { events::send(events::kShowInfinitiTicketTip); }, 0.7f, "infinitiTicketHint");
        // The delay adds up to 3.0 seconds, the moment at which the flying version closes the tip
        // as well.
        scheduleOnce(
            [check](float) {
                events::send(events::kCloseInfinitiTicketTip);
                if (check != nullptr) check->setVisible(true);
            },
            0.7f + 0.5f + 0.3f + 1.5f, "infinitiTicketHintEnd");
        return;
    }
    ticket->setVisible(false);
    parent->addChild(ticket, kHintZ);
    // The flight is built inside the callback and not up front, because its targets depend on the
    // tip's position, which is known only after the event has been sent.
    ticket->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.7f), eng::CallFunc::create([this, parent, ticket, check] {
            // The tip panel sets where it stands while it opens.
            events::send(events::kShowInfinitiTicketTip);
            const eng::Vec2 tip = parent->convertToNodeSpace(GameData::getInstance()->tipPosition);
            // The ticket starts 400 units below the tip and, after half a second, appears and
            // rises to it in 0.3 seconds.
            ticket->setPosition(tip - eng::Vec2(0, kHintDrop));
            eng::ui::Button* day = getDayButton(kHintDay);
            // Without a button for the hint day the target is the tip itself, so the ticket
            // shrinks away where it stands.
            const eng::Vec2 to = day != nullptr ? parent->convertToNodeSpace(day->getWorldPosition()) : tip;
            // Counted from the start of the hint, the tip closes at 0.7 + 0.5 + 0.3 + 1.5 = 3.0
            // seconds; after 0.7 more the ticket flies for 0.3, and the button returns at 4.0.
            // RemoveSelf comes last, since removing the ticket ends its actions.
            ticket->runAction(eng::Sequence::create(
                eng::DelayTime::create(0.5f), eng::Show::create(), eng::MoveTo::create(0.3f, tip),
                eng::DelayTime::create(1.5f),
                eng::CallFunc::create([] { events::send(events::kCloseInfinitiTicketTip); }),
                eng::DelayTime::create(0.7f),
                eng::Spawn::create({eng::MoveTo::create(0.3f, to), eng::ScaleTo::create(0.3f, 0.0f)}),
                eng::CallFunc::create([check] {
                    if (check != nullptr) check->setVisible(true);
                }),
                eng::RemoveSelf::create()));
        })));
}

}  // namespace larder
