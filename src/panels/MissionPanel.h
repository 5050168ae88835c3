#pragma once
// The daily missions: one row per mission with its text, progress and gold,
// and a claim button that works once the mission is complete. The first
// opening on a new play day starts every mission again; claimed rows leave
// the list, and "Over" shows once every reward is claimed.
#include <map>
#include <string>

#include "panels/BasePanel.h"

namespace eng {
namespace ui {
class ListView;
class Widget;
}  // namespace ui
}  // namespace eng

namespace larder {

class MissionPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Ren_Wu.csb";
    static constexpr int kTapSound = 31;

    // The mission's text: the table's format with (progress, target).
    static std::string getMissionText(int index);
    static int getMissionGold(int index);
    // On a play day other than the one of the last reset: every counter to
    // 0, every claim cleared, one entry per mission, the day recorded and
    // saved (true).
    static bool resetForPlayDay();
    // Pays a complete mission that is not claimed yet: the claim and the
    // gold go into the profile and it is saved. False when it pays nothing.
    static bool claim(int index, int* gold = nullptr);
    static bool isClaimed(int index);
    static bool allClaimed();

    static MissionPanel* create();
    bool init() override;
    void lazyInit() override;

    void show(eng::EventCustom* event);
    void resetListView();
    void removeItemByTag(int index);
    void checkMissionCompelete();
    void getCallback(int index);
    void close();

    eng::Node* getLayout() const { return layout_; }
    eng::ui::Widget* getWidget(const std::string& name) const;
    // The row of a mission still listed, or null.
    eng::ui::Widget* getRow(int index) const;
    eng::ui::ListView* getList() const { return list_; }

private:
    eng::Node* layout_ = nullptr;
    bool built_ = false;
    eng::ui::ListView* list_ = nullptr;
    std::map<int, eng::ui::Widget*> rows_;
};

}  // namespace larder
