// The ticket panel with the shipped package: what it shows for a count of
// tickets, the refill for diamonds, and a tap on each ticket item: used,
// refused while the tickets are full, or bought (the single ticket for real
// money through the payment channel, the others for diamonds).
#include <gtest/gtest.h>

#include "../content/PackageMount.h"
#include "../support/TempDir.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "hostapi/HostCallbacks.h"
#include "hostapi/HostInterface.h"
#include "panels/CustomEvents.h"
#include "panels/Items.h"
#include "panels/PanelWidgets.h"
#include "panels/Payment.h"
#include "panels/TableCells.h"
#include "panels/TicketPanel.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder::test {
namespace {

// Checks the ticket panel against a fresh profile and a host that records what is asked of it. A
// test opens the panel, sets tickets and items in UserData, calls the panel's tap callbacks and
// then reads the widgets, the profile, the saved file, the events in sent_ or the host's calls. A
// paid ticket takes the longest way: the tap asks the host to pay, the test answers with
// oppoPaymentCallback, and two frames later the ticket and its events are checked. Profile,
// payment, callbacks and host are shared state, reset on both sides of a test.
class TicketPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        ASSERT_TRUE(mountBuiltPackage());
        eng::FileUtils::getInstance()->setWritablePath(dir_.str());
        *UserData::getInstance() = UserData();
        // Callbacks and payment outlive a test, so they are cleared before the new host goes in
        // and a payment begun earlier cannot carry over.
        HostCallbacks::getInstance()->reset();
        Payment::getInstance()->reset();
        auto host = std::make_unique<RecordingHost>();
        host->setMeta("payType", "oppo");
        host_ = host.get();
        HostInterface::install(std::move(host));
        eng::Scene* scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        panel_ = TicketPanel::create();
        scene->addChild(panel_);
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        for (const char* name : {events::kShowBuy, events::kShowNoDiamond, events::kShowFullTicketTip,
                                 events::kShowReward, events::kShowWaitMessage, events::kCloseWaitMessage})
            d->addCustomEventListener(name, [this, name](eng::EventCustom* e) {
                // The buy event alone gets its number added, its name followed by " 2" for goods
                // row 2; the others are recorded by name.
                sent_.push_back(std::string(name) + (std::string(name) == events::kShowBuy
                                                         ? " " + std::to_string(events::payloadInt(e, -1))
                                                         : ""));
            });
        step();
    }
    void TearDown() override {
        Payment::getInstance()->reset();
        HostInterface::install(nullptr);
        HostCallbacks::getInstance()->reset();
        *UserData::getInstance() = UserData();
        unmountBuiltPackage();
        eng::Director::reset();
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(1.0f / 60);
    }
    // A node that is not found counts as hidden. A check for hidden therefore needs another case
    // where the same name is shown, as the table of tickets below has for all four of its names.
    bool shown(const char* name) {
        eng::Node* n = findNode(panel_->getLayout(), name);
        return n != nullptr && n->isVisible();
    }
    void open() {
        events::send(events::kShowTicket);
        step(20);
    }

    TempDir dir_{"ticket-panel"};
    RecordingHost* host_ = nullptr;
    TicketPanel* panel_ = nullptr;
    std::vector<std::string> sent_;
};

TEST_F(TicketPanelTest, WhatItShowsFollowsTheTickets) {
    struct Case {
        int tickets;
        bool refill, goOn, full;
        int price;
    };
    // The price is three diamonds for each ticket short of 30: 4 tickets give 26 * 3 = 78. Five is
    // the edge where the refill button gives way to the one for playing on, though a price is
    // still quoted.
    const Case cases[] = {
        {3, true, false, false, 81},   // 27 short of 30, 3 diamonds each
        {4, true, false, false, 78},
        {5, false, true, false, 75},   // not full, but enough to play
        {30, false, true, true, 0},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tickets);
        UserData::getInstance()->setTicket(c.tickets, false);
        // The panel stays open from case to case and follows the new count through this event.
        events::send(events::kTicketChange);
        EXPECT_EQ(shown("bu_man_an_niu"), c.refill);
        EXPECT_EQ(shown("ji_xu_you_xi"), c.goOn);
        EXPECT_EQ(shown("yi_man"), c.full);
        EXPECT_EQ(shown("shi_jian_ti_shi"), !c.full);
        EXPECT_EQ(panel_->needDiamondBuyFullTicket(), c.price);
    }
}

TEST_F(TicketPanelTest, TheRefillSpendsDiamondsOnlyWhenThereAreEnough) {
    UserData* p = UserData::getInstance();
    open();
    p->setTicket(3, false);
    // At 3 tickets the refill costs 27 * 3 = 81, so 80 is one diamond short and must change
    // nothing; 100 then leaves 19.
    p->setItem(items::kDiamond, 80);
    panel_->buyFullTicketCallback();
    EXPECT_EQ(sent_, std::vector<std::string>{events::kShowNoDiamond});
    EXPECT_EQ(p->getTicket(), 3);
    EXPECT_EQ(p->getItemCount(items::kDiamond), 80);
    p->setItem(items::kDiamond, 100);
    panel_->buyFullTicketCallback();
    EXPECT_EQ(p->getTicket(), 30);
    EXPECT_EQ(p->getItemCount(items::kDiamond), 19);
    UserData saved;
    ASSERT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(saved.getTicket(), 30);
    EXPECT_EQ(saved.getItemCount(items::kDiamond), 19);
}

TEST_F(TicketPanelTest, ASlotTapUsesRefusesOrBuysItsItem) {
    struct Case {
        const char* name;
        int slot;
        int owned;
        int tickets;
        std::vector<std::string> sent;
        int ticketsAfter;
        int paid;  // payments asked of the host
    };
    const std::string buy = events::kShowBuy;
    // Fullness is judged before the tap: at 28 the pack of five still goes through and gives 33,
    // while at 30 a single ticket is refused. The unlimited ticket is used even then and leaves
    // the count alone. With none owned, slot 0 asks the host for a payment and the others open the
    // buy panel with their goods row.
    const Case cases[] = {
        {"a ticket used", 0, 1, 10, {}, 11, 0},
        {"five tickets used past the maximum", 1, 1, 28, {}, 33, 0},
        {"full: the tip, nothing used", 0, 1, 30, {events::kShowFullTicketTip}, 30, 0},
        {"the unlimited ticket even when full", 3, 1, 30, {}, 30, 0},
        {"no five-ticket pack: the buy panel", 1, 0, 10, {buy + " 2"}, 10, 0},
        {"no thirty-ticket pack: the buy panel", 2, 0, 10, {buy + " 3"}, 10, 0},
        {"no unlimited ticket: the buy panel", 3, 0, 10, {buy + " 4"}, 10, 0},
        {"no single ticket: paid for", 0, 0, 10, {events::kShowWaitMessage}, 10, 1},
    };
    const int items[] = {items::kTicket1, items::kTicket5, items::kTicket30, items::kInfinitiTicket};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *UserData::getInstance() = UserData();
        // A payment left open by one case would otherwise carry into the next, so the rows can
        // stand in any order.
        Payment::getInstance()->reset();
        host_->clear();
        sent_.clear();
        UserData::getInstance()->setTicket(c.tickets, false);
        UserData::getInstance()->setItem(items[c.slot], c.owned);
        panel_->useTicketCallback(c.slot);
        EXPECT_EQ(sent_, c.sent);
        EXPECT_EQ(UserData::getInstance()->getTicket(), c.ticketsAfter);
        int paid = 0;
        for (const HostCall& call : host_->calls()) paid += call.method == "pay";
        EXPECT_EQ(paid, c.paid);
    }
}

TEST_F(TicketPanelTest, TheGoodsEachSlotSendsToTheBuyPanelSellItsOwnItem) {
    // The buy panel sells what the goods table's row holds: a slot whose
    // goods held another item would sell the player the wrong thing.
    const int slotItems[] = {items::kTicket1, items::kTicket5, items::kTicket30, items::kInfinitiTicket};
    std::vector<int> goods;
    // This listener works beside the fixture's own and keeps the bare number. It holds a reference
    // to a local, so the event must not be sent once the body has ended.
    eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        events::kShowBuy, [&goods](eng::EventCustom* e) { goods.push_back(events::payloadInt(e, -1)); });
    open();
    for (int slot = 1; slot < TicketPanel::kSlots; ++slot) {  // slot 0 is paid for in money
        SCOPED_TRACE(slot);
        UserData::getInstance()->setItem(slotItems[slot], 0);
        goods.clear();
        panel_->useTicketCallback(slot);
        ASSERT_EQ(goods.size(), 1u);
        // Column 1 of the goods table is the item sold and column 2 how many.
        EXPECT_EQ(tables::cellInt(items::kGoodsTable, goods[0], 1), slotItems[slot]) << "goods " << goods[0];
        EXPECT_EQ(tables::cellInt(items::kGoodsTable, goods[0], 2), 1);
    }
}

TEST_F(TicketPanelTest, ABoughtTicketIsGrantedOnceAndTheSpinnerCloses) {
    open();
    panel_->useTicketCallback(0);
    ASSERT_TRUE(panel_->isPaying());
    panel_->useTicketCallback(0);  // a second tap while paying asks nothing more
    oppoPaymentCallback(1);
    oppoPaymentCallback(1);
    step(2);
    EXPECT_FALSE(panel_->isPaying());
    EXPECT_EQ(UserData::getInstance()->getItemCount(items::kTicket1), 1);
    // One wait message for two taps and one reward for two answers, with the spinner closed last.
    EXPECT_EQ(sent_, (std::vector<std::string>{events::kShowWaitMessage, events::kShowReward, events::kCloseWaitMessage}));
    UserData saved;
    ASSERT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(saved.getItemCount(items::kTicket1), 1);
}

}  // namespace
}  // namespace larder::test
