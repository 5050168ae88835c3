#pragma once
// The bag of the map ("Bag.csb", shown by "ev_show_bag"): its twelve cells
// show, in order, the owned ticket items and boosters (1, 2, 3, 4, 7, 8, 9)
// with their counts; the cells left over are empty and do not answer a tap.
// A tap on a full cell shows the item's description above it ("ev_item_desc",
// the description panel a child of the bag); "ev_update_bag" refreshes.
#include "panels/BasePanel.h"

namespace eng::ui {
class Widget;
}

namespace larder {

class ItemDescriptionPanel;

class BagPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Bag.csb";
    static constexpr int kCells = 12;
    static constexpr int kButtonSound = 31;
    // The items the bag lists, in its order.
    static constexpr int kItems[] = {1, 2, 3, 4, 7, 8, 9};

    static BagPanel* create();
    bool init() override;
    void lazyInit() override;

    void show(eng::EventCustom* event);
    void updateUI();
    // A tap on a cell: the description of its item (nothing for an empty cell).
    void itemCallback(eng::ui::Widget* cell);

    eng::Node* getLayout() const { return layout_; }
    eng::ui::Widget* getCell(int k) const;  // 0..11
    ItemDescriptionPanel* getDescription() const { return description_; }

private:
    eng::Node* layout_ = nullptr;
    eng::ui::Widget* cells_[kCells] = {};
    ItemDescriptionPanel* description_ = nullptr;
};

}  // namespace larder
