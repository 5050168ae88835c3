#pragma once
// The levels to play again for more stars ("Xing_Tui_Jian.csb", shown by
// "ev_more_level"): every level won with fewer than its stars, fewest stars
// first, nine at a time at the layout's "Node_1".."Node_9", each a level
// button cloned from "LevelWidgetTemplate.csb" (a special level's, a
// four-star level's or an ordinary one) with its number and stars; "change"
// shows the next nine, back to the first after the last. A tap on a level
// closes the panel and asks the map to scroll to that level and open it
// ("ev_scroll_to_level"). With no such level, game text 3 says so.
#include <utility>
#include <vector>

#include "panels/BasePanel.h"

namespace eng::ui {
class Widget;
}

namespace larder {

class MoreLevelPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Xing_Tui_Jian.csb";
    static constexpr const char* kTemplate = "LevelWidgetTemplate.csb";
    static constexpr int kPerPage = 9;
    static constexpr int kNoneText = 3;
    static constexpr int kButtonSound = 31;

    // (real level id, stars) of every level with 0 < stars < its maximum:
    // normal levels 1..113, then special levels 1..15, each ascending, then
    // ordered by stars (fewest first; equal stars keep that order).
    static std::vector<std::pair<int, int>> collectCandidates();

    static MoreLevelPanel* create();
    bool init() override;
    void lazyInit() override;

    void show(eng::EventCustom* event);
    // Fills the nine places with the page in view.
    void updateUI();
    // The change button: the next page.
    void changeCallback();
    // A tap on a level button (its tag is the real level id).
    void levelWidgetCallback(eng::ui::Widget* widget);

    const std::vector<std::pair<int, int>>& getCandidates() const { return candidates_; }
    int getPage() const { return page_; }
    // The level buttons in view, in place order.
    const std::vector<eng::ui::Widget*>& getShown() const { return shown_; }
    eng::Node* getLayout() const { return layout_; }
    eng::Node* getNoneLabel() const { return none_; }

private:
    eng::ui::Widget* takeWidget(int realLevelId);

    eng::Node* layout_ = nullptr;
    eng::Node* templates_ = nullptr;  // "LevelWidgetTemplate.csb", kept hidden to clone from
    eng::Node* none_ = nullptr;
    std::vector<std::pair<int, int>> candidates_;
    std::vector<eng::ui::Widget*> pool_[3];  // free clones of "Xuan_Guan_1", "_2", "_3"
    std::vector<eng::ui::Widget*> shown_;
    int page_ = 0;
};

}  // namespace larder
