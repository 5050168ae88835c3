#pragma once
// Buying one goods of the item store for diamonds: a quantity from 1 to 10,
// the price and the struck-out list price for that many, and the item's
// picture, title and description. The diamonds are asked again when the
// panel opens and when it buys.
#include "panels/BasePanel.h"

namespace eng {
namespace ui {
class Widget;
}
}  // namespace eng

namespace larder {

class BuyPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Buy.csb";
    static constexpr int kMaxQuantity = 10;
    static constexpr int kTapSound = 31;

    static BuyPanel* create();
    bool init() override;
    void lazyInit() override;

    void show(eng::EventCustom* event);
    // (list price, price) of one unit.
    std::pair<int, int> getGoodsPrice() const;
    int getItemType() const;
    int getCountPerUnit() const;
    void addCallback();
    void decCallback();
    void buyCallback();
    void updateUI();
    void close(bool animated);

    int getGoods() const { return goods_; }
    int getQuantity() const { return quantity_; }
    eng::Node* getLayout() const { return layout_; }
    eng::ui::Widget* getWidget(const std::string& name) const;

private:
    eng::Node* layout_ = nullptr;
    bool built_ = false;
    int goods_ = 0;
    int quantity_ = 1;
};

}  // namespace larder
