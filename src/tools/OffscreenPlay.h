#pragma once
// The game played without a window: the front of the flow (logo, cover,
// start, map) and a level entered and played by the bot through touches,
// frame by frame at 60 frames a second, with a picture taken of the cover
// and of the level in play (after the bot's first moves) when the host can
// draw offscreen.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "start/GameStart.h"

namespace larder {

struct OffscreenPlayOptions {
    StartOptions start;
    int maxFrames = 60 * 60;
    // Where the two pictures go ("cover.png", "level.png" inside it).
    std::string pictureDir;
    // Draws the current frame into a PNG file; false when it could not.
    // Without one, no pictures are taken.
    std::function<bool(const std::string& file)> capture;
    // Runs one frame of 1/60 s; by default the director's step alone (a
    // drawing host also draws it).
    std::function<void(float dt)> frame;
    // Called once the game has started, before the first frame.
    std::function<void()> started;
    // Moves the bot plays before the level is pictured.
    int movesBeforePicture = 2;
    // Play the level on to its end and back to the map, instead of stopping
    // once it is pictured.
    bool playToEnd = false;
};

struct OffscreenPlayReport {
    bool started = false;
    std::string error;
    int frames = 0;
    // The first frame each screen was shown after ("logo", "cover", "map",
    // ...); 0 for the screen shown at start.
    std::map<std::string, int> firstFrame;
    std::vector<std::string> pictures;  // files written
    std::vector<std::string> unwritten;  // pictures due that could not be written
    int touches = 0;
    int moves = 0;  // played in the level
    int guideTaps = 0;  // taps on the tutorial guide's tap steps
    // How the level ended, when it did.
    bool levelEnded = false;
    bool levelWon = false;
    int stars = 0;
    int score = 0;
    bool reachedLevel() const { return firstFrame.count("game") > 0; }
    // The map came back after the level.
    bool backOnMap() const { return mapAfterLevel > 0; }
    int mapAfterLevel = 0;  // the frame it did, 0 when it did not
    // When the level was not reached: the screen shown at the end and, where
    // it is known, why the bot could not go on ("no tickets left", ...).
    std::string lastScreen;
    std::string stuckBecause;
};

OffscreenPlayReport runOffscreenPlay(const OffscreenPlayOptions& options);

}  // namespace larder
