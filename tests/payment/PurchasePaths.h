#pragma once
// The ways the game sells something for real money, as a player meets
// them, each with what it grants: the add-steps offer when a level runs out
// of steps (five steps on the board; once the level is gone, the
// five-more-steps booster), the ticket panel's single ticket (one ticket
// item, pay table goods 5), and the store's: a diamond pack, the item page's
// special offer, the gift bag page's ticket pack, and a gift bag of each kind
// (the daily-limited bag 1, bag 2, a super-value bag).
#include <functional>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "panels/AddStepPanel.h"
#include "panels/CustomEvents.h"
#include "panels/Items.h"
#include "panels/Payment.h"
#include "panels/TicketPanel.h"
#include "panels/StorePurchases.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder::test {

struct PathState {
    // Counts of the fresh profile the path starts from.
    int tickets = UserData::getInstance()->getItemCount(items::kTicket1);
    int boosters = UserData::getInstance()->getItemCount(items::kAddStep);
    int diamonds = UserData::getInstance()->getItemCount(items::kDiamond);
    int gold = UserData::getInstance()->getItemCount(items::kGold);
    int chests = UserData::getInstance()->getItemCount(items::kTicket30);
    int energy = UserData::getInstance()->getItemCount(items::kEnergy);
    int sameColour = UserData::getInstance()->getItemCount(items::kSameColor);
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
        {"diamond pack 4",
         [](PathState& s) { store::buyDiamondPack(4, [&s](bool) { ++s.completions; }); },
         [](const PathState& s) {
             return (UserData::getInstance()->getItemCount(items::kDiamond) - s.diamonds) / store::diamondPackDiamonds(4);
         }},
        {"the item store's special offer",
         [](PathState& s) { store::buySpecialOffer([&s](bool) { ++s.completions; }); },
         [](const PathState& s) { return (UserData::getInstance()->getItemCount(items::kTicket30) - s.chests) / 2; }},
        {"the gift bag page's ticket pack",
         [](PathState& s) { store::buyTicketPack([&s](bool) { ++s.completions; }); },
         [](const PathState& s) { return UserData::getInstance()->getItemCount(items::kTicket1) - s.tickets; }},
        {"gift bag 1",
         [](PathState& s) { store::buyGiftBag(1, [&s](bool) { ++s.completions; }); },
         [](const PathState& s) { return (UserData::getInstance()->getItemCount(items::kGold) - s.gold) / 5000; }},
        {"gift bag 2",
         [](PathState& s) { store::buyGiftBag(2, [&s](bool) { ++s.completions; }); },
         [](const PathState& s) { return UserData::getInstance()->getItemCount(items::kEnergy) - s.energy; }},
        {"super-value gift bag 5",
         [](PathState& s) { store::buyGiftBag(5, [&s](bool) { ++s.completions; }); },
         [](const PathState& s) { return (UserData::getInstance()->getItemCount(items::kSameColor) - s.sameColour) / 2; }},
    };
}

}  // namespace larder::test
