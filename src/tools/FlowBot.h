#pragma once
// Plays the game as a person would, through real touches on the director's
// dispatcher: the start button once it has faded in, the chosen level on the
// map, then the level itself, one drag per move, each move picked by the
// autoplay player's greedy policy; at the level's end it refuses the
// add-steps offer and leaves the result screen for the map. Used by the offscreen run of the desktop
// host and by tests.
#include <cstdint>
#include <string>

#include "board/MapLocation.h"
#include "tools/BotPlayer.h"

namespace eng {
class Node;
}

namespace larder {

class FlowBot {
public:
    explicit FlowBot(int level = 1, std::uint32_t seed = 7) : level_(level), player_(BotPolicy::Greedy, seed) {}

    // Looks at the running screen and touches what a player would; call
    // once per frame, after the frame.
    void act();

    int level() const { return level_; }
    int touches() const { return touches_; }
    // Moves played in the level (drags finished).
    int moves() const { return moves_; }
    // Taps the tutorial guide asked for (its tap steps).
    int guideTaps() const { return guideTaps_; }
    // Whether the level in play waits for the player's next move.
    static bool levelWaitsForMove();
    // The same, with no finger of the bot's on the screen.
    bool waitingForMove() const { return dragPhase_ == 0 && levelWaitsForMove(); }

private:
    void tap(float x, float y);
    void playLevel();
    // Answers what the end of a level shows (refuses the add-steps offer,
    // leaves the result or defeat screen once it has settled); true when it
    // tapped.
    bool answerLevelEnd();
    void tapCentre(eng::Node* node);
    int level_;
    BotPlayer player_;
    int touches_ = 0;
    int moves_ = 0;
    int guideTaps_ = 0;
    bool startTapped_ = false;
    bool levelTapped_ = false;
    // A drag runs over three frames: down, halfway, up.
    int dragPhase_ = 0;
    eng::Vec2 dragFrom_, dragTo_;
};

// The screen being shown now, for hosts and logs: "logo", "cover",
// "map", "loading", "game", "transition" or "" when none.
std::string runningScreenName();

}  // namespace larder
