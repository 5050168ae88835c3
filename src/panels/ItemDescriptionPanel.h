#pragma once
// The description of a bag item ("Bag_Ti_Shi.csb", shown by "ev_item_desc"
// with the item and the top centre of its cell): a bubble with the item's
// name and description (the item table's columns 1 and 2), sized around
// them, its arrow pointing at the cell; the ticket items carry a "use"
// button. Used while the tickets are full (but for the unlimited ticket),
// a ticket item is not used: the tickets-full tip floats instead. A tap
// beside the bubble ("base") closes it.
#include "panels/BasePanel.h"

namespace eng::ui {
class Widget;
}

namespace larder {

class ItemDescriptionPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Bag_Ti_Shi.csb";
    static constexpr int kButtonSound = 31;
    static constexpr float kPadding = 24;  // around the texts inside the bubble
    static constexpr float kGap = 12;      // between the texts and the button

    static ItemDescriptionPanel* create();
    bool init() override;
    void lazyInit() override;

    void show(eng::EventCustom* event);
    // Shows item `id` pointing at `target` (world coordinates).
    void showFor(int id, eng::Vec2 target);
    // The use button.
    void useCallback();

    int getItem() const { return item_; }
    eng::Node* getLayout() const { return layout_; }
    eng::ui::Widget* getWidget(const std::string& name) const;

private:
    void layoutBubble(bool withButton);

    eng::Node* layout_ = nullptr;
    int item_ = 0;
};

}  // namespace larder
