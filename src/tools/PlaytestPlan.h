#pragma once
// What a playtest report plays: levels, policies and seeds, with the rules
// every game of it shares. Each (level, policy, seed) has its place in one
// fixed order; a shard K/N plays the places i with i mod N = K - 1, so that
// shards of one plan cover it once, and each shard gets a share of every level.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/BotPlayer.h"

namespace larder {

struct PlaytestPlan {
    std::vector<int> levels;
    bool sp = false;
    std::vector<BotPolicy> policies;
    int seeds = 200;  // seeds 1..seeds
    int addSteps = 1;  // add-steps offers accepted per game (won after one: "won with extra steps")
    float dt = 0.1f;
    SearchBudget budget;
    // The bot casts its heroes' skills.
    bool skills = false;
    // Boosters (7, 8, 9) a lost game is played again with, same seed: the
    // report counts the games they turn into wins.
    std::vector<int> boosters;
    int shard = 1;  // this run plays shard `shard` of `shards`
    int shards = 1;

    std::size_t size() const { return levels.size() * policies.size() * static_cast<std::size_t>(seeds); }
    bool inShard(std::size_t place) const { return static_cast<int>(place % static_cast<std::size_t>(shards)) == shard - 1; }
};

struct PlannedGame {
    int level = 0;
    BotPolicy policy = BotPolicy::Greedy;
    int seed = 1;
};
PlannedGame plannedGame(const PlaytestPlan& plan, std::size_t place);

// "1-15", "1,3,5-7": level numbers in order, each once. False with a reason.
bool parseLevelList(const std::string& text, std::vector<int>& out, std::string* error);
// The same list written back, ranges folded ("1-15,20").
std::string levelListText(const std::vector<int>& levels);
// "greedy,lookahead". False with a reason.
bool parsePolicyList(const std::string& text, std::vector<BotPolicy>& out, std::string* error);
// "7,9": booster ids (7 add steps, 8 same colour, 9 energy), each once;
// "-" for none. False with a reason.
bool parseBoosterList(const std::string& text, std::vector<int>& out, std::string* error);
std::string boosterListText(const std::vector<int>& boosters);
// "K/N" with 1 <= K <= N.
bool parseShard(const std::string& text, int& shard, int& shards, std::string* error);

// The plan as the lines of "run.txt", and back. Shards of one run differ
// only in their "shard" line.
std::string planText(const PlaytestPlan& plan);
bool parsePlanText(const std::string& text, PlaytestPlan& out, std::string* error);

}  // namespace larder
