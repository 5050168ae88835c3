#pragma once
// The designed difficulty curve (content/levels/target-win-rates.txt): per
// level the greedy bot's target win rate, the band a level may stray from
// it, and how many seeds the full report and the quick gate play.
//
//   band 10          points a level may stray from its target
//   seeds 200        games per level and policy of the full report
//   gate-seeds 4     games per level of the quick gate in the test run
//   1 98             level, target win rate in percent
//   sp 1 90          a level of the special stage
#include <map>
#include <string>

namespace larder {

struct DifficultyTargets {
    double band = 10;
    int seeds = 200;
    int gateSeeds = 4;
    std::map<int, double> normal;   // level -> percent
    std::map<int, double> special;

    // The target of a level, or a negative number when it has none.
    double target(int level, bool sp) const;
};

// False with "FILE:LINE: what is wrong" in *error; nothing half-read is kept.
bool parseDifficultyTargets(const std::string& text, const std::string& name, DifficultyTargets& out,
                            std::string* error);
bool loadDifficultyTargets(const std::string& path, DifficultyTargets& out, std::string* error);

}  // namespace larder
