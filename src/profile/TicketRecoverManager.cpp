/*
 * Gives tickets back one per recovery slot and counts down a period of unlimited tickets. start()
 * takes both countdowns from the profile, lets check() account for the time since the saved
 * stamps, and leaves the rest to a tick each second. Remaining seconds are saved together with the
 * time they were taken, because check() works out the present state from that pair. pause() writes
 * such a pair and resume() settles the time away against it.
 */
#include "profile/TicketRecoverManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "data/GameText.h"
#include "engine/core/Scheduler.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"
#include "util/GameUtils.h"
#include "util/LocalNotificationManager.h"

namespace larder {
namespace {

// Whole seconds from `from` to `to`, within the range of an int.
int secondsBetween(std::time_t from, std::time_t to) {
    // The difference is taken in 64 bits and clamped, so that a very old stamp reads as a very
    // long wait and does not wrap round to a negative one.
    const std::int64_t d = static_cast<std::int64_t>(to) - static_cast<std::int64_t>(from);
    return static_cast<int>(std::clamp<std::int64_t>(d, INT_MIN, INT_MAX));
}

}  // namespace

TicketRecoverManager* TicketRecoverManager::getInstance() {
    static TicketRecoverManager* instance = [] {
        auto* m = create(nullptr);
        m->retain();  // lives until the process ends
        return m;
    }();
    return instance;
}

TicketRecoverManager* TicketRecoverManager::create(UserData* profile) {
    return eng::createAndInit<TicketRecoverManager>(profile);
}

bool TicketRecoverManager::init(UserData* profile) {
    if (!Node::init()) return false;
    profile_ = profile;
    return true;
}

UserData& TicketRecoverManager::profile() const { return profile_ ? *profile_ : *UserData::getInstance(); }

void TicketRecoverManager::dispatchChange() {
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kTicketChangeEvent);
}

void TicketRecoverManager::start() {
    // Straight on the scheduler: this node never joins a scene, and a node
    // outside a running scene would schedule paused.
    eng::Director::getInstance()->getScheduler()->schedule([this](float dt) { tick(dt); }, this, 1.0f, false,
                                                           kTickKey);
    // Both countdowns must be loaded before check(), which takes the elapsed time off slotLeft_.
    slotLeft_ = profile().getLastSlotTimeLeft();
    infinitiLeft_ = profile().getLastInfinitiSlotTimeLeft();
    check();
    started_ = true;
}

void TicketRecoverManager::tick(float) {
    UserData& u = profile();
    if (u.isUseInfinitiTicket()) {
        if (infinitiLeft_ >= 0) --infinitiLeft_;
        if (infinitiLeft_ < 0) infinitiTicketFinish();
    }
    if (u.getTicket() < u.getMaxTicket()) {
        // The ticket comes at -1, not at 0, so a slot with 1 second left needs two ticks. During
        // an unlimited period change() returns at once; slotLeft_ then stays at -1 and the ticket
        // falls due once the period is over.
        if (slotLeft_ >= 0) --slotLeft_;
        if (slotLeft_ < 0) change(std::min(u.getTicket() + 1, u.getMaxTicket()));
    } else {
        // With full tickets no slot runs; the 0 makes change() start a whole slot when the count
        // next drops.
        slotLeft_ = 0;
    }
}

void TicketRecoverManager::change(int n) {
    UserData& u = profile();
    if (u.isUseInfinitiTicket()) return;
    // With a maximum of 5, going from 5 to 4 finds slotLeft_ at 0 and starts a whole unit; going
    // on to 3 with 120 seconds left keeps those 120.
    if (slotLeft_ <= 0) {
        slotLeft_ = n < u.getMaxTicket() ? UserData::getTicketRecoverUnit() : 0;
    } else if (n >= u.getMaxTicket()) {
        slotLeft_ = 0;  // a running slot keeps its time while the tickets stay below full
    }
    // save() writes slotLeft_, so the slot is settled first, and listeners are told only after the
    // profile holds the new count.
    save(n);
    dispatchChange();
}

void TicketRecoverManager::save(int n) {
    UserData& u = profile();
    const std::time_t now = currentTime();
    u.setLastUpdateTime(now);
    u.setLastSlotTimeLeft(slotLeft_);
    u.setTicket(n, false);
    u.setLastInfinitiUpdateTime(now);
    u.setLastInfinitiSlotTimeLeft(infinitiLeft_);
    SaveManager::getInstance()->save(u);
}

// Works out count and running slot after `elapsed` seconds by way of the time still missing to
// full. slotLeft and ticket are read as the state at the saved stamp and overwritten with the
// present one; slotLeft may change even when the result is false, which only says that the count
// stayed the same.
bool TicketRecoverManager::calcTicket(int elapsed, int& slotLeft, int& ticket) const {
    const std::int64_t m = profile().getMaxTicket();
    const std::int64_t unit = UserData::getTicketRecoverUnit();
    const int old = ticket;
    if (ticket >= m) {
        slotLeft = 0;
        return false;
    }
    // A clock set back must not take tickets away: no time has passed.
    const std::int64_t e = std::max(elapsed, 0);
    // Time to full is the rest of the running slot plus a unit for each ticket after it. With a
    // maximum of 5, 2 tickets, a unit of 600 and 100 left, that is 600 * 2 + 100 = 1300. After 800
    // seconds 500 remain, which is one ticket missing: 4 tickets and 500 seconds on the slot.
    const std::int64_t needed = unit * (m - ticket - 1) + slotLeft;
    if (e >= needed) {
        slotLeft = 0;
        ticket = static_cast<int>(m);
    } else {
        const std::int64_t rest = needed - e;
        const std::int64_t missing = rest / unit + (rest % unit > 0 ? 1 : 0);
        // A rest of whole slots leaves a fresh slot running, not an empty one:
        // (count, 0) would read back as one ticket due at once, so every
        // restart would hand out a ticket early.
        slotLeft = static_cast<int>(rest % unit == 0 ? unit : rest % unit);
        // The lower bound matters when the saved slot is longer than a unit: 0 of 5 tickets with
        // 700 left of a 600 unit would count 6 missing and give -1.
        ticket = static_cast<int>(std::clamp<std::int64_t>(m - missing, 0, m));
        if (ticket == m) slotLeft = 0;
    }
    return ticket != old;
}

void TicketRecoverManager::check() {
    UserData& u = profile();
    const std::time_t now = currentTime();
    if (u.isUseInfinitiTicket()) {
        // A clock set back counts as no time passed, so the period keeps its remaining seconds and
        // is stamped anew below.
        const int e = std::max(secondsBetween(u.getLastInfinitiUpdateTime(), now), 0);
        if (e < u.getLastInfinitiSlotTimeLeft()) {
            infinitiLeft_ = u.getLastInfinitiSlotTimeLeft() - e;
            u.setLastInfinitiSlotTimeLeft(infinitiLeft_);
            u.setLastInfinitiUpdateTime(now);
            SaveManager::getInstance()->save(u);
        } else {
            infinitiTicketFinish();
        }
    }
    if (u.getTicket() >= u.getMaxTicket()) return;
    const int elapsed = secondsBetween(u.getLastUpdateTime(), now);
    int t = u.getTicket();
    // When no ticket was gained and the clock did not go back, nothing is saved: the old stamp and
    // the old remaining time in the profile still belong together.
    if (calcTicket(elapsed, slotLeft_, t)) {
        save(t);
        dispatchChange();
    } else if (elapsed < 0) {
        // The clock went back: anchor the recovery to the new time, so that it
        // goes on from here instead of waiting for the old time to come back.
        save(t);
    }
}

void TicketRecoverManager::pause() {
    // Before start() the countdowns are not loaded, and saving them would overwrite those in the
    // profile.
    if (!started_) return;
    Node::pause();
    save(profile().getTicket());
}

void TicketRecoverManager::resume() {
    if (!started_) return;
    Node::resume();
    // Relies on the save in pause(): slotLeft_ and the stamp must be of the same moment, or time
    // already ticked off would be counted twice.
    check();
}

void TicketRecoverManager::startInfiniti() {
    UserData& u = profile();
    int a = UserData::getInfinitiTicketTimeUnit();
    // A second period is added to a running one: 500 seconds left and a unit of 3600 make 4100.
    // Outside a period infinitiLeft_ is ignored.
    if (u.isUseInfinitiTicket()) a += infinitiLeft_;
    u.setEnableInfinitiTicket(true);
    u.setLastInfinitiSlotTimeLeft(a);
    u.setLastInfinitiUpdateTime(currentTime());
    SaveManager::getInstance()->save(u);
    infinitiLeft_ = a;
}

void TicketRecoverManager::infinitiTicketFinish() {
    UserData& u = profile();
    u.setEnableInfinitiTicket(false);
    u.setLastInfinitiUpdateTime(currentTime());
    u.setLastInfinitiSlotTimeLeft(0);
    SaveManager::getInstance()->save(u);
    dispatchChange();
}

int TicketRecoverManager::getAllEnergyRecvoerTime() const {
    const UserData& u = profile();
    // The same sum as in calcTicket(). With full tickets it turns negative (a unit of 600 gives
    // -600), which reads as 00/00 and sends no alert.
    return UserData::getTicketRecoverUnit() * (u.getMaxTicket() - u.getTicket() - 1) + slotLeft_;
}

std::string TicketRecoverManager::minutesSeconds(int seconds) {
    seconds = std::max(seconds, 0);  // nothing left to wait for reads 00/00
    // Minutes are not carried into hours: 3725 seconds read 62/05.
    return getFormatText("%02d/%02d", seconds / 60, seconds % 60);
}

std::string TicketRecoverManager::getLastSlotTimeLeft() const { return minutesSeconds(slotLeft_); }
std::string TicketRecoverManager::getLastInfinitiSlotTimeLeft() const { return minutesSeconds(infinitiLeft_); }
std::string TicketRecoverManager::getAllRecoverTime() const { return minutesSeconds(getAllEnergyRecvoerTime()); }

bool TicketRecoverManager::sendEnergyAlert(const std::string& title, const std::string& body) const {
    const int t = getAllEnergyRecvoerTime();
    if (t < 1) return false;
    LocalNotificationManager::getInstance()->pushMessage(title, body, t);
    return true;
}

bool TicketRecoverManager::sendEnergyAlert() const {
    constexpr int kTitleText = 13;
    constexpr int kBodyText = 10;
    return sendEnergyAlert(getGameText(kTitleText), getGameText(kBodyText));
}

// Removes every local notification, not just the one sendEnergyAlert() pushed.
void TicketRecoverManager::cancelEnergyAlert() { LocalNotificationManager::getInstance()->removeAllNotifications(); }

}  // namespace larder
