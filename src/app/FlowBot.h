#pragma once
// Plays the front of the game as a person would, through real touches on
// the director's dispatcher: the start button once it has faded in, then the
// first level on the map. Used by the offscreen run of the desktop host and
// by tests.
#include <cstdint>
#include <string>

namespace larder {

class FlowBot {
public:
    explicit FlowBot(int level = 1) : level_(level) {}

    // Looks at the running screen and touches what a player would; call
    // once per frame, after the frame.
    void act();

    int level() const { return level_; }
    int touches() const { return touches_; }

private:
    void tap(float x, float y);
    int level_;
    int touches_ = 0;
    bool startTapped_ = false;
    bool levelTapped_ = false;
};

// The screen being shown now, for hosts and logs: "logo", "cover",
// "map", "loading", "game", "transition" or "" when none.
std::string runningScreenName();

}  // namespace larder
