#pragma once
// Starting the game in a host: where the package and the writable files
// are, then the launch (logo first) or, for developers, straight into a
// level through the loading screen.
#include <cstdint>
#include <string>

namespace larder {

class AppDelegate;

struct StartOptions {
    std::string packageDir;   // holds data.mpq, data.ver and extres/
    std::string writableDir;  // profile and the extracted archive
    int level = 0;            // > 0: enter this level at once
    bool special = false;     // with level: a level of the special stage
    // >= 0: open this screen (a scene tag) at once instead of the logo, the
    // game being set up as for a level; the host has registered it.
    int scene = -1;
    std::uint32_t seed = 1;   // engine random source and C library generator
    // The boards' generator in every level of the run; 0 leaves it to the
    // setting, else the clock (each level then deals anew).
    int boardSeed = 0;
};

// Sets up the file utilities, seeds and the application delegate, and shows
// the first screen (the logo, the level through the loading screen, or the
// screen asked for). False (with a reason) when the package folder has no
// archive.
bool startGame(const StartOptions& options, std::string* error = nullptr);

// The delegate startGame made (for the host's background and foreground calls).
AppDelegate* getAppDelegate();

// Ends the game's run: scenes, services and singletons (hosts and tests that
// start again in the same process).
void stopGame();

}  // namespace larder
