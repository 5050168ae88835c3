#pragma once
// The ways the game sells something for real money, as a player meets
// them, each with what it grants: the add-steps offer when a level runs out
// of steps (five steps on the board; once the level is gone, the
// five-more-steps booster) and the ticket panel's single ticket (one ticket
// item, pay table goods 5).
#include <functional>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "panels/AddStepPanel.h"
#include "panels/CustomEvents.h"
#include "panels/Items.h"
#include "panels/Payment.h"
#include "panels/TicketPanel.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder::test {

struct PathState {
    // Counts of the fresh profile the path starts from.
    int tickets = UserData::getInstance()->getItemCount(items::kTicket1);
    int boosters = UserData::getInstance()->getItemCount(items::kAddStep);
    int steps = 0;        // steps added to the level
    int completions = 0;  // the path heard its purchase end
};

struct PurchasePath {
    const char* name;
    std::function<void(PathState&)> start;
    std::function<int(const PathState&)> granted;  // successes granted so far
};

inline std::vector<PurchasePath> purchasePaths() {
    return {
        {"the add-steps offer",
         [](PathState& s) {
             AddStepPanel* offer = AddStepPanel::create([&s] { s.steps += AddStepPanel::kSteps; }, [] {});
             eng::Director::getInstance()->getRunningScene()->addChild(offer);
             offer->buy();
         },
         [](const PathState& s) {
             return s.steps / 5 + UserData::getInstance()->getItemCount(items::kAddStep) - s.boosters;
         }},
        {"the ticket panel's single ticket",
         [](PathState&) {
             TicketPanel* panel = TicketPanel::create();
             eng::Director::getInstance()->getRunningScene()->addChild(panel);
             events::send(events::kShowTicket);
             panel->buyTicket(0);  // the single ticket's slot, bought
         },
         [](const PathState& s) { return UserData::getInstance()->getItemCount(items::kTicket1) - s.tickets; }},
    };
}

}  // namespace larder::test
