#pragma once
// The daily check-in: a board of 30 days, each with its reward. The player
// checks in once every 24 hours; each check-in pays the current day's
// reward and moves on to the next day, and after day 30 the cycle starts
// again at day 1. The day counter follows check-ins, not the calendar.
// Check-in table (14), keyed by day: 1 reward text, 2 picture (a frame of
// "checkin.plist"), 3 = 1 when that picture stands instead of a way point.
//
// The very first check-in points the player to the unlimited ticket of day
// 28; closing the panel after it plays the map's check-in icon animation
// before the map's pop-up chain goes on.
#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "data/TableId.h"
#include "panels/BasePanel.h"
#include "panels/Items.h"

namespace eng {
class Scale9Sprite;
class Sprite;
namespace ui {
class Button;
class Widget;
}  // namespace ui
}  // namespace eng

namespace larder {

class ActionBase;
class ActionList;

class CheckInPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Qian_Dao.csb";
    static constexpr const char* kSheet = "checkin.plist";
    static constexpr int kCheckinTable = table::kCheckInRewards;
    static constexpr int kDays = 30;
    static constexpr std::time_t kWait = 86400;  // seconds from one check-in to the next
    static constexpr int kHintDay = 28;          // the unlimited ticket the first check-in points to
    static constexpr int kTapSound = 31;
    static constexpr float kRewardRow = 70;

    // The map's part: its action list and the check-in icon animation it
    // plays after the first check-in (either may be empty).
    static CheckInPanel* create(ActionList* hostActions = nullptr,
                                std::function<ActionBase*()> firstCheckinAction = {});
    bool init(ActionList* hostActions, std::function<ActionBase*()> firstCheckinAction);
    void lazyInit() override;

    // 24 hours have passed since the last check-in.
    static bool canCheckin();
    // A day's row: its reward and how its button looks.
    struct Day {
        items::ItemList reward;
        std::string picture;
        bool showPicture = false;
    };
    static Day getDay(int day);
    // Pays the current day's reward and moves to the next day (saved);
    // empty without a check-in. `rewardedDay` gets the day paid, `wrapped`
    // whether the cycle started again.
    static items::ItemList checkin(int* rewardedDay = nullptr, bool* wrapped = nullptr);
    // The picture of a day's button with c the current day.
    static std::string iconPicture(int day, int current, const Day& row);

    void show(eng::EventCustom* event);
    void setIconState(eng::ui::Button* button, const std::string& picture, bool showPicture, int day);
    void refreshIcons();
    eng::Vec2 getPositionAt(int day) const;
    void showRewardList(int day);
    void hideRewardList();
    void setCheckButton();
    void iconCallback(int day);
    void checkinCallback();
    void close();
    void showInfitiniTicketPanel();

    eng::Node* getLayout() const { return layout_; }
    eng::ui::Widget* getWidget(const std::string& name) const;
    eng::ui::Button* getDayButton(int day) const;
    eng::Sprite* getFlag() const { return flag_; }
    eng::Scale9Sprite* getRewardList() const { return bubble_; }
    // The day whose rewards the bubble shows (0 while hidden).
    int getShownDay() const;

private:
    void refreshIcon(int day);

    ActionList* hostActions_ = nullptr;
    std::function<ActionBase*()> firstCheckinAction_;
    eng::Node* layout_ = nullptr;
    bool built_ = false;
    std::map<int, eng::ui::Button*> icons_;
    eng::Sprite* flag_ = nullptr;
    eng::Scale9Sprite* bubble_ = nullptr;
    int bubbleDay_ = 0;
};

}  // namespace larder
