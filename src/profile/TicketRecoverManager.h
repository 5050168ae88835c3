#pragma once
// The clock of the tickets: one comes back every 300 seconds up to the
// maximum, also while the game is closed (the profile keeps the anchor of the
// clock, and start and resume catch up with the time that passed). The
// unlimited-ticket mode runs on the same clock. Every change is saved and
// announced with "ev_ticket_change".
//
// A node so that the engine's scheduler runs it once a second and pauses it
// with the game. The wall clock is the shared one (currentTime()), which
// tests replace.
#include <string>

#include "engine/core/Node.h"

namespace larder {

class UserData;

class TicketRecoverManager : public eng::Node {
public:
    static constexpr const char* kTicketChangeEvent = "ev_ticket_change";
    static constexpr const char* kTickKey = "ticketRecoverTick";

    // The process-wide clock over the process-wide profile.
    static TicketRecoverManager* getInstance();
    // A clock over a given profile (null: the process-wide one).
    static TicketRecoverManager* create(UserData* profile = nullptr);
    bool init(UserData* profile);

    void start();
    void pause() override;   // the game went to the background
    void resume() override;  // the game came back
    void tick(float dt);
    void check();

    // Brings (slotLeft, ticket) forward by `elapsed` seconds; true when the
    // ticket count changed. Time that runs backwards counts as none.
    bool calcTicket(int elapsed, int& slotLeft, int& ticket) const;
    // Sets the ticket count (spent, bought, recovered); nothing in unlimited mode.
    void change(int newTicket);
    // Stores the clock state and the count in the profile and saves the file.
    void save(int ticket);

    void startInfiniti();         // starts or extends the unlimited mode by one unit
    void infinitiTicketFinish();  // ends it

    // Seconds until the tickets are full (0 or less when they are).
    int getAllEnergyRecvoerTime() const;
    // "mm/ss" texts of the running slot, of the unlimited mode and of the time until full.
    std::string getLastSlotTimeLeft() const;
    std::string getLastInfinitiSlotTimeLeft() const;
    std::string getAllRecoverTime() const;

    // Schedules the "tickets are full" notification when the game goes to
    // the background; false when the tickets are already full.
    bool sendEnergyAlert(const std::string& title, const std::string& body) const;
    // The same with the game's texts (title 13, body 10).
    bool sendEnergyAlert() const;
    // Coming back to the foreground clears scheduled notifications.
    static void cancelEnergyAlert();

    int getSlotLeft() const { return slotLeft_; }
    int getInfinitiLeft() const { return infinitiLeft_; }
    bool isStarted() const { return started_; }

private:
    UserData& profile() const;
    void dispatchChange();
    static std::string minutesSeconds(int seconds);

    UserData* profile_ = nullptr;
    int slotLeft_ = 0;
    int infinitiLeft_ = 0;
    bool started_ = false;
};

}  // namespace larder
