#pragma once
// The pre-level panel of the map: it opens on "ev_show_start" for the
// current level of the play state and shows the level's number, name and
// stars, the three top scores with the player's own place, and the three
// boosters (energy, same colour, add steps) that can be picked for the
// level, bought on the spot when none is owned. "Start" spends 5 tickets
// (none while the unlimited ticket runs), takes the picked boosters out of
// the profile into the play state, flies five tickets from the top bar to
// the button and leaves through the loading screen into the level.
//
// While the tickets fly the engine's dispatcher is off (no input until the
// next screen); it is switched back on by the last step, and by the panel's
// exit whatever way the map is left.
#include <array>
#include <functional>
#include <string>

#include "panels/BasePanel.h"
#include "panels/CustomEvents.h"

namespace eng {
class Label;
class SkeletonAnimation;
namespace ui {
class Widget;
}
}  // namespace eng

namespace larder {

class ActionList;
class FingerTipAnimation;

class StartPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Start.csb";
    static constexpr int kSlots = 3;
    static constexpr int kTicketsPerLevel = 5;
    static constexpr int kTapSound = 31;
    static constexpr float kFingerEvery = 2.0f;
    static constexpr int kNameColumn = 49;
    static constexpr float kNameWidth = 250;  // room for the level's name on the banner
    static constexpr int kMapColumn = 48;  // of the level table: the board's map, "-" while it has none
    static constexpr int kLockedText = 2;
    static constexpr int kNotThisLevelText = 9;
    // Shown by the map when a level cannot be entered yet (payload: the text
    // as a std::string record).
    static constexpr const char* kShowLaterEvent = events::kShowLater;

    struct Slot {
        int item = 0;
        int currency = 0;
        int price = 0;
        int state = 0;
        bool selected = false;
        int boughtHere = 0;  // bought in this visit of the panel, and not sold back
        eng::ui::Widget* button = nullptr;
        eng::SkeletonAnimation* animation = nullptr;
        eng::Label* hint = nullptr;
    };

    // `host` is the map layer the flying tickets are added to; `energyIcon`
    // finds the top bar's ticket icon they start from.
    static StartPanel* create(eng::Node* host, std::function<eng::Node*()> energyIcon = {});
    bool init(eng::Node* host, std::function<eng::Node*()> energyIcon);
    void onExit() override;
    void lazyInit() override;

    void show(eng::EventCustom* event);
    void selectItem(int slot, bool selected);
    void updateItemCountLabels();
    void itemTouchCallback(int slot);
    void startCallback();
    void energyAnimation();
    void close();
    // Every 2 s while the panel is open and start not yet pressed: the
    // finger points at the start button, which pulses.
    void fingerUpdate(float dt);
    FingerTipAnimation* getFingerTip() const { return finger_; }

    const Slot& getSlot(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    eng::Node* getLayout() const { return layout_; }
    eng::ui::Widget* getWidget(const std::string& name) const;
    bool isStarted() const { return started_; }
    // The dispatcher is off while the tickets fly.
    bool isDispatcherPaused() const { return pausedDispatcher_; }
    larder::ActionList* getActionList() const { return actions_; }

private:
    void fillLevel();
    void fillSlot(int slot);
    void restoreDispatcher();

    eng::Node* host_ = nullptr;
    std::function<eng::Node*()> energyIcon_;
    eng::Node* layout_ = nullptr;
    bool built_ = false;
    FingerTipAnimation* finger_ = nullptr;
    bool started_ = false;
    bool pausedDispatcher_ = false;
    eng::Label* levelName_ = nullptr;
    eng::Node* priceDrop_ = nullptr;
    larder::ActionList* actions_ = nullptr;
    std::array<Slot, kSlots> slots_{};
};

// Fills the leaderboard rows of a layout for the current level: places 1 to
// 3 ("wan_jia_1".."wan_jia_3") with the player's own score slotted in when
// it is among them, and the player's row "wan_jia_ziji" with the place.
void updateRank(eng::Node* root);
void updateUserRank(eng::ui::Widget* row, int score, const std::string& name);

}  // namespace larder
