#pragma once
// Plays the games of a playtest plan's shard with the game's data open
// (openGameData): one level at a time, since the play state names the level,
// and that level's games side by side on `jobs` threads. Each game's board
// and bot draw from its seed alone, so the results do not depend on `jobs`.
#include <string>
#include <vector>

#include "tools/PlaytestReport.h"

namespace larder {

class ProgressBar;

// False with a reason when a level of the plan is not in the level table;
// a game that fails or hangs is a record of its own, not an error.
bool playPlaytest(const PlaytestPlan& plan, int jobs, ProgressBar* progress, std::vector<GameRecord>& out,
                  std::string* error);

// The games of the plan's shard.
std::size_t shardGames(const PlaytestPlan& plan);

}  // namespace larder
