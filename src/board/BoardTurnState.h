#pragma once
// What the board remembers between touches and turns: the prompt, the
// input clock, the once-per-level warnings and counters, the guide's forced
// pair, the freeze, the active hero colour and, once the level is over, its
// outcome.
#include <cstddef>
#include <functional>
#include <vector>

#include "board/MapLocation.h"

namespace eng {
class EventListener;
}

namespace larder {

// How a level ended. Read by tools and tests; the victory and defeat
// screens show the same.
struct LevelOutcome {
    bool ended = false;
    bool won = false;
    int stars = 0;
    int score = 0;
    int reason = -1;        // defeat reason: 0 out of steps, 1 no possible move
    int stepsLeft = 0;
    int nextSceneTag = -1;  // the level map the game leaves for
    // How the map is to be entered: 6 after a first win, 3 after a repeated
    // one, 4 after a defeat (0 while the level goes on).
    int stageEnterMode = 0;
    bool ticketReward = false;  // a first three-star win gave 5 tickets
    int coins = 0;              // coins the win paid
    int previousBest = 0;       // the level's best score and stars before this win
    int previousStars = 0;
    bool saved = false;         // the profile was written with the result
};

struct BoardTurnState {
    eng::EventListener* listener = nullptr;
    std::vector<MapLocation> prompt;
    double lastInputMs = 0;
    bool fiveStepsShown = false;
    int stepAwardCount = 0;
    int addStepOffers = 0;
    MapLocation guideA = MapLocation::NullLocation;
    MapLocation guideB = MapLocation::NullLocation;
    int frozenRounds = 0;  // moves left that spend no step
    int activeColor = 0;
    int passiveColor = 0;  // hero to cast at the end of this turn, 0 for none
    int shuffles = 0;
    int endCheckSerial = 0;
    bool victoryStarted = false;
    LevelOutcome outcome;
    // Answers the add-steps offer (true takes 5 more steps). Unset means
    // declined.
    std::function<bool(int offers)> addStepAnswer;
    // Offers the steps and lets the board wait for the answer, which comes
    // later as addStepHandle (bought) or declineAddStep (refused): the
    // add-steps panel of the game scene. Takes precedence over the answer.
    std::function<void(int offers)> addStepOffer;
    // Whether the end of the level goes into the player's profile (and is
    // saved): a win's result, a defeat's failure count.
    bool storeResult = true;
};

// Forward Fisher-Yates with `pick(n)` giving 0 .. n-1.
template <class T, class Pick>
void shuffleForward(std::vector<T>& v, Pick&& pick) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        const std::size_t j = static_cast<std::size_t>(pick(static_cast<int>(i + 1)));
        std::swap(v[i], v[j]);
    }
}

}  // namespace larder
