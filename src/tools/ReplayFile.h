#pragma once
// A recorded game: the level's record, the seeds, the fixed dt, how the
// add-steps offers were answered, and the player's touches with the frames
// they came before. Playing it on a headless director gives the same game.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/GameSession.h"

namespace larder {

struct Replay {
    static constexpr int kVersion = 1;
    int level = 0;
    bool sp = false;
    GameConfig config;
    std::vector<ReplayTouch> touches;
    std::uint64_t frames = 0;  // frames the recorded game took
    std::string hash;          // the recorded result ("" when unknown)
};

std::string replayToJson(const Replay& replay);
// False with a message when the text is not a replay this build can play.
bool replayFromJson(const std::string& text, Replay& out, std::string* error);
bool saveReplay(const std::string& path, const Replay& replay, std::string* error);
bool loadReplay(const std::string& path, Replay& out, std::string* error);

struct ReplayResult {
    bool ok = false;      // the replay could be played
    bool ended = false;   // the level ended within the bound
    std::uint64_t frames = 0;
    std::string hash;
    std::string error;
};

// Plays on this thread's director, stopping when the level ends or
// `frameBound` frames (the recorded length and a margin when 0) passed.
ReplayResult playReplay(const Replay& replay, std::uint64_t frameBound = 0);

}  // namespace larder
