#pragma once
// The ticket panel of the map ("Jia_Jing_lI.csb", shown by "ev_show_ticket"):
// the tickets and their maximum (or the unlimited ticket while it runs), the
// time until they are full, a refill for diamonds while 4 or fewer are left,
// and the four ticket items (1, 2, 3 and the unlimited ticket 4), each used
// from the bag with a tap. An item the player has none of is bought: the
// single ticket (slot 1) for real money through the payment channel (pay
// table goods 5, the spinner up while the host answers), the others for
// diamonds through the buy panel ("ev_show_buy" with the slot's goods).
#include <memory>

#include "panels/BasePanel.h"

namespace larder {

class TicketPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Jia_Jing_lI.csb";
    static constexpr int kSlots = 4;
    static constexpr int kDiamondsPerTicket = 3;
    static constexpr int kRefillBelow = 5;      // the refill shows with fewer tickets than this
    static constexpr int kTicketPackGoods = 5;  // of the pay table: one ticket item
    static constexpr int kButtonSound = 31;
    static constexpr int kUseSound = 84;
    static constexpr float kUseSeconds = 0.6f;

    static TicketPanel* create();
    ~TicketPanel() override;
    bool init() override;
    void lazyInit() override;

    void show(eng::EventCustom* event);
    void updateUI(eng::EventCustom* event = nullptr);
    void ticketTick(eng::EventCustom* event = nullptr);
    // Diamonds that fill the tickets up to the maximum.
    int needDiamondBuyFullTicket() const;
    void buyFullTicketCallback();
    // A tap on slot 0..3.
    void useTicketCallback(int slot);
    void buyTicket(int slot);
    void showUseItemAnimation(int slot);
    bool isPaying() const { return paying_; }
    eng::Node* getLayout() const { return layout_; }

private:
    eng::Node* layout_ = nullptr;
    bool paying_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace larder
