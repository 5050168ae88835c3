#pragma once
// The panel that shows what the player has just been given ("Huo_De.csb",
// shown by "ev_show_reward" with a list of (item id, count)) and sends it
// flying into the host's counters when collected. The items were credited
// by whoever sent the list; this panel only shows and collects them.
//
// Nine cells show nine rewards. A longer list is shown in pages of nine:
// the "get" button collects the page in view ("ev_items_collect"), and when
// its flight ends ("ev_close_reward") the next page comes up; after the
// last the panel closes and the pop-up chain goes on ("ev_next_panel"). A
// list that arrives while the panel is open joins the pages still to come,
// so no reward goes unseen. On the first visit (the play state's first-login
// flag) each page collects itself.
#include <cstddef>
#include <vector>

#include "panels/BasePanel.h"
#include "panels/CustomEvents.h"

namespace eng {
class SkeletonAnimation;
namespace ui {
class Widget;
}
}  // namespace eng

namespace larder {

template <class T>
class NodeFreeList;

class RewardPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Huo_De.csb";
    static constexpr int kCells = 9;
    static constexpr int kRevealSound = 80;
    static constexpr float kFirstReveal = 0.5f;    // s after the page comes up
    static constexpr float kRevealStep = 0.2f;     // s between two cells
    static constexpr float kAutoCollect = 0.2f;    // s after the last cell, on the first visit
    static constexpr float kButtonSeconds = 0.3f;  // the get button grows in
    static constexpr int kBurstPool = 3;

    static RewardPanel* create();
    bool init() override;
    void lazyInit() override;

    void show(eng::EventCustom* event);
    // Shows `rewards` (or adds them to the pages to come while open).
    void showRewards(const events::RewardList& rewards);
    // The get button: the page in view flies to its counters.
    void getRewardCallback();
    // The flight has ended: the next page, or closing after the last.
    void closeCallback(eng::EventCustom* event);

    eng::Node* getLayout() const { return layout_; }
    eng::ui::Widget* getCell(int k) const;  // 0..8
    // The rewards of the page in view and the index of its first one.
    events::RewardList getPage() const;
    std::size_t getPageStart() const { return pageStart_; }
    // Rewards not yet in view (the pages after this one).
    std::size_t getWaiting() const { return list_.size() - pageEnd_; }
    bool isCollecting() const { return collecting_; }

private:
    void showPage();
    void reveal(int cell);
    void playBurst(eng::ui::Widget* cell);

    eng::Node* layout_ = nullptr;
    eng::ui::Widget* cells_[kCells] = {};
    eng::ui::Widget* getButton_ = nullptr;
    eng::SkeletonAnimation* character_ = nullptr;  // "Node_ani"
    NodeFreeList<eng::SkeletonAnimation>* bursts_ = nullptr;
    eng::Vec2 iconAt_;  // where every cell's icon stands ("can_kao"'s icon)
    bool haveIconAt_ = false;
    events::RewardList list_;
    std::size_t pageStart_ = 0, pageEnd_ = 0;  // the page in view: list_[start, end)
    bool collecting_ = false;
};

}  // namespace larder
