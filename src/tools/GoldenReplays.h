#pragma once
// The golden replays: recorded games of the designed levels whose result
// hashes are committed beside them, one "FILE HASH" line each in
// "hashes.txt". They pin how the game plays: a change that moves a hash
// moves the game, and its commit says why.
#include <cstdint>
#include <string>
#include <vector>

namespace larder {

struct GoldenReplay {
    std::string file;  // the replay, relative to the folder of hashes.txt
    std::string hash;  // the result hash its game must end with
    int level = 0;     // from the file name "level<N>-<policy>-<seed>.json"
};

inline constexpr const char* kGoldenHashes = "hashes.txt";

// Reads "<dir>/hashes.txt" ('#' starts a comment line); false with a reason
// when it is missing or a line is not "FILE HASH".
bool loadGoldenReplays(const std::string& dir, std::vector<GoldenReplay>& out, std::string* error);
bool saveGoldenReplays(const std::string& dir, const std::vector<GoldenReplay>& list, std::string* error);

// Plays one replay on this thread's director with the open game data;
// "" when it ends with its committed hash, else what differs. The play
// state's current level must be the replay's (set it before games of one
// level run side by side).
std::string checkGoldenReplay(const std::string& dir, const GoldenReplay& golden);

}  // namespace larder
