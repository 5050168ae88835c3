/*
 * Drives ticket recovery on a simulated clock and checks the count, the time left in the slot, the
 * saved profile, the change events and the calls to the host. Moving the clock alone stands for
 * time away from the game, while run() also steps the director, so frames tick the manager. The
 * manager works on the fixture's profile: start() and resume() catch up on time away, frames count
 * the slot down, and onDisk() reads back what was saved. The expected values rest on a slot of 300
 * seconds per ticket and a maximum of 30 tickets.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "ProfileTestSupport.h"
#include "hostapi/HostInterface.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "profile/SaveManager.h"
#include "profile/TicketRecoverManager.h"
#include "profile/UserData.h"

namespace larder::test {
namespace {

class TicketRecoverTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // Reset before the listener is added, so that the listener sits on the fresh director and
        // counts only this test's events.
        eng::Director::reset();
        auto host = std::make_unique<RecordingHost>();
        // Taken before the move, since the installed interface owns the host afterwards; the
        // pointer is good until TearDown installs null.
        recorder = host.get();
        HostInterface::install(std::move(host));
        eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            TicketRecoverManager::kTicketChangeEvent, [this](eng::EventCustom*) { ++events; });
        manager = TicketRecoverManager::create(&profile);
    }
    void TearDown() override {
        // The manager is let go while the director and the profile it was created with still
        // exist; the reset below then drops the listener, which captures the fixture.
        manager = nullptr;
        HostInterface::install(nullptr);
        eng::Director::reset();
        ProfileFixture::TearDown();
    }
    // The game was closed with `ticket` tickets and `slot` seconds left in the slot.
    void closedWith(int ticket, int slot) {
        profile.setTicket(ticket, false);
        profile.setLastSlotTimeLeft(slot);
        profile.setLastUpdateTime(now);
    }
    // Seconds of running game, one frame per second (the clock moves along).
    void run(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            // The clock moves before the frame, so code ticked by the frame already sees the new
            // time.
            advance(1);
            eng::Director::getInstance()->step(1.0f);
        }
    }
    UserData onDisk() {
        // Loading into a fresh profile shows what was really written, not what the running profile
        // holds. EXPECT is used because ASSERT can't return from a function with a result.
        UserData u;
        EXPECT_EQ(SaveManager::getInstance()->load(u), SaveManager::LoadResult::Loaded);
        return u;
    }

    UserData profile;
    eng::RefPtr<TicketRecoverManager> manager;
    RecordingHost* recorder = nullptr;
    int events = 0;
};

TEST_F(TicketRecoverTest, CatchingUpComputesTicketsAndTheSlotLeft) {
    // The slot and the ticket count go in as the old state and come back as the new one. The
    // result tells only whether the count changed: 100 s into a slot of 120 leaves 20 but returns
    // false.
    struct Case { int ticket, slot, elapsed; int expTicket, expSlot; bool changed; };
    // First row: 120 s end the running slot (26 tickets), the other 880 s give two more (28) and
    // are 280 s into the next slot, so 20 are left. Reaching the maximum sets the slot to 0 and
    // further time is dropped, so 1320 s and 99999 s end alike.
    const Case cases[] = {
        {25, 120, 1000, 28, 20, true},
        {25, 120, 1320, 30, 0, true},
        {25, 120, 99999, 30, 0, true},
        {25, 120, 720, 28, 300, true},  // the rest is exactly two slots: a fresh one runs
        {28, 300, 0, 28, 300, false},   // and reads back the same
        {25, 120, 100, 25, 20, false},  // still inside the first slot
        {29, 300, 299, 29, 1, false},
        {29, 300, 0, 29, 300, false},
        {28, 0, 0, 29, 300, true},  // a slot that ran out gives its ticket
        {29, 300, 300, 30, 0, true},
        {30, 0, 500, 30, 0, false},     // full
        {35, 40, 500, 35, 0, false},    // above full
        {0, 300, INT_MAX, 30, 0, true},
        {25, 120, -500, 25, 120, false},  // a clock set back takes nothing away
        {25, 120, INT_MIN, 25, 120, false},
        {-5, 300, 0, 0, 300, true},  // a count below zero is brought into range
    };
    for (const Case& c : cases) {
        int slot = c.slot, ticket = c.ticket;
        EXPECT_EQ(manager->calcTicket(c.elapsed, slot, ticket), c.changed) << c.ticket << "/" << c.slot << "+" << c.elapsed;
        EXPECT_EQ(ticket, c.expTicket) << c.ticket << "/" << c.slot << "+" << c.elapsed;
        EXPECT_EQ(slot, c.expSlot) << c.ticket << "/" << c.slot << "+" << c.elapsed;
    }
}

TEST_F(TicketRecoverTest, StartingAfterTheGameWasClosedCatchesUpAndSaves) {
    closedWith(25, 120);
    // Only the clock moves and no frame runs, as when the game is closed.
    advance(1000);
    manager->start();
    EXPECT_TRUE(manager->isStarted());
    EXPECT_EQ(profile.getTicket(), 28);
    EXPECT_EQ(manager->getSlotLeft(), 20);
    EXPECT_EQ(events, 1);
    UserData saved = onDisk();
    EXPECT_EQ(saved.getTicket(), 28);
    EXPECT_EQ(saved.getLastSlotTimeLeft(), 20);
    // The saved time marks how far recovery has been counted. The second manager below therefore
    // sees no elapsed time and gives no ticket twice.
    EXPECT_EQ(saved.getLastUpdateTime(), now);
    // A restart right away finds the same state.
    auto again = eng::RefPtr<TicketRecoverManager>(TicketRecoverManager::create(&saved));
    again->start();
    EXPECT_EQ(saved.getTicket(), 28);
    EXPECT_EQ(again->getSlotLeft(), 20);
}

TEST_F(TicketRecoverTest, TicketsComeBackWhileThePlayerWaits) {
    closedWith(25, 120);
    advance(720);  // exactly two slots short of full
    manager->start();
    EXPECT_EQ(profile.getTicket(), 28);
    EXPECT_EQ(manager->getSlotLeft(), 300);
    EXPECT_EQ(events, 1);
    {  // starting again at once changes nothing
        // A copy, so that the second manager can't alter the profile under test.
        UserData copy = profile;
        auto again = eng::RefPtr<TicketRecoverManager>(TicketRecoverManager::create(&copy));
        again->start();
        EXPECT_EQ(copy.getTicket(), 28);
        EXPECT_EQ(again->getSlotLeft(), 300);
        // start() put this manager on the shared scheduler too; left there, it could tick during
        // the runs below and add to the same event counter.
        eng::Director::getInstance()->getScheduler()->unscheduleAllForTarget(again.get());
    }
    // With the game running, the slot reaches 0 after 300 frames and the ticket comes one frame
    // later, so a full slot takes 301 frames here; the catch-up gives it at exactly 300 s.
    run(300);
    EXPECT_EQ(profile.getTicket(), 28);
    EXPECT_EQ(manager->getSlotLeft(), 0);
    run(1);  // the slot has run out: a ticket, and a new slot
    EXPECT_EQ(profile.getTicket(), 29);
    EXPECT_EQ(manager->getSlotLeft(), 300);
    EXPECT_EQ(events, 2);
    run(301);
    EXPECT_EQ(profile.getTicket(), 30);
    EXPECT_EQ(manager->getSlotLeft(), 0);
    run(1000);  // full: nothing more
    EXPECT_EQ(profile.getTicket(), 30);
    EXPECT_EQ(manager->getSlotLeft(), 0);
    EXPECT_EQ(events, 3);
    EXPECT_EQ(onDisk().getTicket(), 30);
}

TEST_F(TicketRecoverTest, SpendingKeepsARunningSlotAndBuyingAboveFullStopsIt) {
    manager->start();
    // No slot runs while the count is full, so the first ticket spent starts one at 300. The next
    // one spent finds 290 left and must not restart it, or each purchase would delay recovery.
    manager->change(29);  // from full
    EXPECT_EQ(manager->getSlotLeft(), 300);
    run(10);
    EXPECT_EQ(manager->getSlotLeft(), 290);
    manager->change(28);
    EXPECT_EQ(manager->getSlotLeft(), 290);
    EXPECT_EQ(profile.getTicket(), 28);
    manager->change(35);  // bought above the maximum
    EXPECT_EQ(profile.getTicket(), 35);
    EXPECT_EQ(manager->getSlotLeft(), 0);
    run(5);
    EXPECT_EQ(profile.getTicket(), 35);
    EXPECT_EQ(manager->getSlotLeft(), 0);
    // One event for each of the three changes; starting at full and the frames in between raise
    // none.
    EXPECT_EQ(events, 3);
    EXPECT_EQ(onDisk().getTicket(), 35);
}

TEST_F(TicketRecoverTest, TheUnlimitedModeFreezesTheCountAndRunsOut) {
    manager->start();
    manager->change(20);
    manager->startInfiniti();
    EXPECT_TRUE(profile.isUseInfinitiTicket());
    EXPECT_TRUE(profile.isFullTicket());
    // Spending has no effect while the mode is on, so the count stays 20.
    manager->change(15);
    EXPECT_EQ(profile.getTicket(), 20);
    run(2600);
    // One unit is 3600 s, and 2600 have passed. Starting again adds to the rest instead of
    // replacing it: 1000 + 3600 = 4600.
    EXPECT_EQ(manager->getInfinitiLeft(), 1000);
    manager->startInfiniti();  // extended by one unit
    EXPECT_EQ(manager->getInfinitiLeft(), 4600);
    // Minutes are not carried into hours: 4600 = 76 * 60 + 40.
    EXPECT_EQ(manager->getLastInfinitiSlotTimeLeft(), "76/40");
    EXPECT_EQ(onDisk().getLastInfinitiSlotTimeLeft(), 4600);
    events = 0;
    // One frame more than the 4600 s left, so the mode is certain to have ended.
    run(4601);
    EXPECT_FALSE(profile.isUseInfinitiTicket());
    EXPECT_GE(events, 1);
    EXPECT_FALSE(onDisk().isUseInfinitiTicket());
    // 7201 s passed in the mode, yet only one ticket is added.
    EXPECT_EQ(profile.getTicket(), 21);  // the frozen slot gives its ticket when the mode ends
}

TEST_F(TicketRecoverTest, TheUnlimitedModeIsCaughtUpOrEndedAtStart) {
    struct Case { int left; int away; bool active; int expLeft; };
    // Time away is taken off what was left: 1000 - 200 = 800. Using up exactly what was left ends
    // the mode as well. A negative time away, with the stored time in the future, takes nothing
    // off.
    for (const Case& c : {Case{1000, 200, true, 800}, Case{100, 200, false, 0}, Case{100, 100, false, 0},
                          Case{100, -50, true, 100}}) {
        UserData u;
        u.setEnableInfinitiTicket(true);
        u.setLastInfinitiSlotTimeLeft(c.left);
        u.setLastInfinitiUpdateTime(now - c.away);
        events = 0;
        auto m = eng::RefPtr<TicketRecoverManager>(TicketRecoverManager::create(&u));
        m->start();
        EXPECT_EQ(u.isUseInfinitiTicket(), c.active) << c.left << " " << c.away;
        // The fresh profile is full and gains no ticket, so the single event comes from the mode
        // ending.
        EXPECT_EQ(events, c.active ? 0 : 1) << c.left << " " << c.away;
        if (c.active) {
            EXPECT_EQ(m->getInfinitiLeft(), c.expLeft);
        }
        EXPECT_EQ(u.getLastInfinitiSlotTimeLeft(), c.expLeft);
    }
}

TEST_F(TicketRecoverTest, AClockSetBackKeepsTheTicketsAndRecoveryGoesOn) {
    closedWith(25, 120);
    // The stored update time now lies ahead of the clock, so the elapsed time is -3600.
    setNow(now - 3600);  // the player turned the clock back an hour
    manager->start();
    EXPECT_EQ(profile.getTicket(), 25);
    EXPECT_EQ(manager->getSlotLeft(), 120);
    // Had the old time been kept, the next catch-up would still see negative time and give nothing
    // until the clock had passed it.
    EXPECT_EQ(profile.getLastUpdateTime(), now);  // anchored to the new time
    EXPECT_EQ(onDisk().getTicket(), 25);
    manager->pause();
    // The clock moves without frames, so the ticket can only come from resume(): 120 s end the
    // slot of 120.
    advance(120);
    manager->resume();
    EXPECT_EQ(profile.getTicket(), 26);
}

TEST_F(TicketRecoverTest, PauseStopsTheClockAndResumeCatchesUp) {
    manager->pause();  // before start: nothing happens
    // A pause before the start must not write a file, since nothing has been caught up yet.
    EXPECT_FALSE(SaveManager::getInstance()->isExistDataFile());
    manager->start();
    manager->change(25);
    run(30);
    manager->pause();
    EXPECT_EQ(onDisk().getLastSlotTimeLeft(), 270);
    // The clock moves on by 500 s as well, and resume() counts exactly this time.
    run(500);  // frames while paused do not tick
    EXPECT_EQ(manager->getSlotLeft(), 270);
    EXPECT_EQ(profile.getTicket(), 25);
    manager->resume();  // 500 s have passed outside: 270 to the first ticket, 230 into the next slot
    EXPECT_EQ(profile.getTicket(), 26);
    EXPECT_EQ(manager->getSlotLeft(), 70);
    run(1);
    // One second per frame again: resuming did not leave two ticks running.
    EXPECT_EQ(manager->getSlotLeft(), 69);
}

TEST_F(TicketRecoverTest, TheTimeTextsAndTheFullTicketNotification) {
    manager->start();
    manager->change(28);
    run(200);
    EXPECT_EQ(manager->getSlotLeft(), 100);
    // 100 s for the running slot plus 300 for the one ticket after it. The texts show minutes and
    // seconds: 400 = 6 * 60 + 40.
    EXPECT_EQ(manager->getAllEnergyRecvoerTime(), 400);
    EXPECT_EQ(manager->getLastSlotTimeLeft(), "01/40");
    EXPECT_EQ(manager->getAllRecoverTime(), "06/40");
    // Drops earlier calls, so the count below covers the alert alone.
    recorder->clear();
    EXPECT_TRUE(manager->sendEnergyAlert("Tickets", "Your tickets are full"));
    ASSERT_EQ(recorder->calls().size(), 1u);
    const HostCall& call = recorder->calls()[0];
    EXPECT_EQ(call.method, "pushNotification");
    ASSERT_EQ(call.args.size(), 4u);
    EXPECT_EQ(call.args[1], HostValue(std::string("Tickets")));
    // The host takes the delay in milliseconds: 400 s become 400000.
    EXPECT_EQ(call.args[3], HostValue(400000));
    TicketRecoverManager::cancelEnergyAlert();
    EXPECT_EQ(recorder->calls().back().method, "cancelNotification");

    manager->change(30);
    recorder->clear();
    // At full only the sign matters: without a positive time to wait, the alert returns false and
    // never calls the host.
    EXPECT_LE(manager->getAllEnergyRecvoerTime(), 0);
    EXPECT_FALSE(manager->sendEnergyAlert("Tickets", "Your tickets are full"));
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_EQ(manager->getAllRecoverTime(), "00/00");
}

}  // namespace
}  // namespace larder::test

#include "ProfileTables.h"

namespace larder::test {
namespace {

// Without arguments the alert takes its texts from the text table: the title from row 13 and the
// message from row 10.
TEST_F(TicketRecoverTest, TheNotificationUsesTheGameTexts) {
    ProfileTables tables;
    tables.table("all.dbc", "id:integer,file:string\n2,text.dbc\n");
    tables.table("text.dbc", "id:integer,note:string,text:string\n10,,Tickets are full\n13,,Kitchen\n");
    tables.open();
    manager->start();
    // One ticket short with a fresh slot, so the delay is 300 s, or 300000 ms.
    manager->change(29);
    recorder->clear();
    ASSERT_TRUE(manager->sendEnergyAlert());
    ASSERT_EQ(recorder->calls().size(), 1u);
    const auto& args = recorder->calls()[0].args;
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], HostValue(1));
    EXPECT_EQ(args[1], HostValue(std::string("Kitchen")));
    EXPECT_EQ(args[2], HostValue(std::string("Tickets are full")));
    EXPECT_EQ(args[3], HostValue(300000));
}

}  // namespace
}  // namespace larder::test
