#pragma once
// The game played without a window: the front of the flow (logo, cover,
// start, map) and a level entered by the bot, frame by frame at 60 frames a
// second, with a picture taken of the cover and of the level in play when
// the host can draw offscreen.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/GameStart.h"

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
};

struct OffscreenPlayReport {
    bool started = false;
    std::string error;
    int frames = 0;
    // The first frame each screen was shown after ("logo", "cover", "map",
    // ...); 0 for the screen shown at start.
    std::map<std::string, int> firstFrame;
    std::vector<std::string> pictures;  // files written
    int touches = 0;
    bool reachedLevel() const { return firstFrame.count("game") > 0; }
};

OffscreenPlayReport runOffscreenPlay(const OffscreenPlayOptions& options);

}  // namespace larder
