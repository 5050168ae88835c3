#pragma once
// The store: three pages behind tabs. Items for diamonds (six goods and a
// special offer for real money), diamond packs for real money, and the gift
// bags with the day's ticket pack. Buying goods for diamonds goes through
// the buy panel; everything for real money through the store's purchases.
#include "panels/BasePanel.h"

namespace eng {
namespace ui {
class Widget;
}
}  // namespace eng

namespace larder {

class ScalableLabel;

class StorePanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Store_Di.csb";
    static constexpr const char* kItemPage = "Store_Dao_Ju.csb";
    static constexpr const char* kDiamondPage = "Store_Zuan_Shi.csb";
    static constexpr const char* kGiftBagPage = "Store_Li_Bao.csb";
    static constexpr int kTipText = 12;
    static constexpr int kTapSound = 31;
    static constexpr int kItemCells = 6;
    static constexpr int kGiftBagCells = 8;
    static constexpr int kTicketPackCell = 8;

    // The goods id an item store cell sells (2..7 for cells 1..6).
    static int itemCellGoods(int cell) { return cell + 1; }

    static StorePanel* create();
    bool init() override;
    void lazyInit() override;

    void show(eng::EventCustom* event);
    void setTab(int tab);
    int getTab() const { return tab_; }
    void tabTouchCallback(int tab);
    void updateGiftBagPanelCallback(eng::EventCustom* event);
    void itemBuyCallback(int goods);
    void specialOfferCallback();
    void diamondBuyCallback(int pack);
    void giftBagBuyCallback(int cell);
    void close();

    eng::Node* getLayout() const { return layout_; }
    eng::Node* getPage(int tab) const;
    eng::ui::Widget* getWidget(const std::string& name) const;
    // A widget of a page (0 items, 1 diamonds, 2 gift bags).
    eng::ui::Widget* getPageWidget(int tab, const std::string& name) const;
    ScalableLabel* getTip() const { return tip_; }

private:
    void createItemStore();
    void createDiamondStore();
    void createGiftBagStore();

    eng::Node* layout_ = nullptr;
    bool built_ = false;
    int tab_ = -1;
    eng::Node* pages_[3] = {};
    ScalableLabel* tip_ = nullptr;
};

}  // namespace larder
