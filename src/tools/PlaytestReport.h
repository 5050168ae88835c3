#pragma once
// The playtest report of a plan's games, written into a folder:
//
//   run.txt        the plan (PlaytestPlan), so that shards can be merged
//   games.csv      every game: level, policy, seed, result and figures
//   report.csv     a row per level and policy: win rate with its 95% Wilson
//                  interval, games won only with extra steps, games lost
//                  but won with the boosters, steps left, score quantiles,
//                  stars, moves, skills cast, the target and the verdict
//   summary.txt    the same as a table, and the levels out of their band
//   plots.gp       the gnuplot script that draws win-rate.png (win rate per
//                  level against the designed curve) and scores.png (the
//                  winning scores per level), from win-rate.dat and scores.dat
//
// Everything is a function of the games and the targets alone, so a report
// merged from shards is byte for byte the report of one run.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/DifficultyTargets.h"
#include "tools/PlaytestPlan.h"

namespace larder {

struct GameRecord {
    int level = 0;
    BotPolicy policy = BotPolicy::Greedy;
    int seed = 0;
    // "won", "lost", "hung" (no end within the frame bound) or "failed"
    // (did not start, or broke a check: `detail` says why).
    std::string result;
    int addStepsTaken = 0;
    int skillsCast = 0;
    // Lost, and won when played again with the plan's boosters.
    bool wonWithBoosters = false;
    int score = 0;
    int stars = 0;
    int stepsLeft = 0;
    int moves = 0;
    std::uint64_t frames = 0;
    std::string hash;
    std::string detail;

    // Won without an add-steps offer taken.
    bool wonOutright() const { return result == "won" && addStepsTaken == 0; }
};

std::string gamesCsvHeader();
std::string gameCsvLine(const GameRecord& g);
// Reads games.csv; false with "NAME:LINE: reason" on a line it cannot read.
bool parseGamesCsv(const std::string& text, const std::string& name, std::vector<GameRecord>& out,
                   std::string* error);

// The 95% Wilson score interval of `won` in `games`, in 0..1.
void wilsonInterval(int won, int games, double& low, double& high);

struct LevelVerdict {
    int level = 0;
    BotPolicy policy = BotPolicy::Greedy;
    std::string verdict;  // "ok", "too hard", "too easy", "never won", "broken", "no target"
    double rate = 0, low = 0, high = 0, target = -1;
};

struct ReportOutcome {
    std::vector<LevelVerdict> verdicts;
    // Levels of the gate's policy that are never won, out of their band, or
    // broken (a game hung or failed).
    std::vector<LevelVerdict> failures;
};

// Writes the report of `games` (every game of `plan`, in any order) into
// `dir`, with the plots drawn when `gnuplot` names a program ("" skips
// them). False with a reason when a file cannot be written; a plot that
// gnuplot could not draw is a warning in *warning.
bool writePlaytestReport(const std::string& dir, const PlaytestPlan& plan, std::vector<GameRecord> games,
                         const DifficultyTargets& targets, const std::string& gnuplot, ReportOutcome* outcome,
                         std::string* error, std::string* warning);

// What a shard writes: run.txt and games.csv, its games only.
bool writeShard(const std::string& dir, const PlaytestPlan& plan, std::vector<GameRecord> games, std::string* error);

// Reads the shards' folders and checks that they are the shards of one plan,
// each once, with every game of it: the merged plan (one shard) and games.
bool readShards(const std::vector<std::string>& dirs, PlaytestPlan& plan, std::vector<GameRecord>& games,
                std::string* error);

}  // namespace larder
