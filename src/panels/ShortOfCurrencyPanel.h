#pragma once
// "Not enough diamonds" and "not enough gold": a card that sends the player
// to the store's page for the missing currency (diamonds to the diamond
// page, gold to the item page).
#include "panels/BasePanel.h"

namespace larder {

class ShortOfCurrencyPanel : public BasePanel {
public:
    static constexpr int kTapSound = 31;

    bool init(const char* layout, const char* showEvent, int storeTab);
    void lazyInit() override;
    void show();
    eng::Node* getLayout() const { return layout_; }

private:
    const char* layoutName_ = "";
    int storeTab_ = 0;
    eng::Node* layout_ = nullptr;
    bool built_ = false;
};

class NoDiamondPanel : public ShortOfCurrencyPanel {
public:
    static constexpr const char* kLayout = "Zuan_Shi_Bu_Zu.csb";
    static NoDiamondPanel* create();
    bool init() override;
};

class NoGoldPanel : public ShortOfCurrencyPanel {
public:
    static constexpr const char* kLayout = "Jin_Bi_Bu_Zu.csb";
    static NoGoldPanel* create();
    bool init() override;
};

}  // namespace larder
