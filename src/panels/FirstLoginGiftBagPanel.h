#pragma once
// The welcome present of the first visit: 20 diamonds, 5000 gold and an
// unlimited ticket, free. The present and the end of the first visit are
// saved together, so a game that stops before the present is taken offers
// it again, and one that took it never gives it twice.
#include "panels/BasePanel.h"
#include "panels/Items.h"

namespace larder {

class FirstLoginGiftBagPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Li_Bao_di.csb";

    static items::ItemList present() { return {{items::kDiamond, 20}, {items::kGold, 5000}, {items::kInfinitiTicket, 1}}; }
    // Grants the present once: nothing when the first visit is over.
    static bool takePresent();

    static FirstLoginGiftBagPanel* create();
    bool init() override;
    void lazyInit() override;
    void show();
    eng::Node* getLayout() const { return layout_; }

private:
    eng::Node* layout_ = nullptr;
    bool built_ = false;
};

}  // namespace larder
