#pragma once
// The autoplay player: finds the legal swaps of a board by the board's own
// rules, picks one by its policy, and plays whole games through touches.
#include <cstdint>
#include <string>
#include <vector>

#include "board/MapLocation.h"
#include "engine/core/RandomSource.h"
#include "tools/GameSession.h"

namespace larder {

class MatchThreeChessBoard;

// Random and greedy look at the board as it stands; lookahead plays every
// candidate on a board of its own to the end of its turn, and the tree
// search spends a budget of simulated games per move.
enum class BotPolicy { Random, Greedy, Lookahead, TreeSearch };

// "random", "greedy", "lookahead", "mcts".
const char* botPolicyName(BotPolicy policy);
bool parseBotPolicy(const std::string& name, BotPolicy& out);

// What the searching policies may spend.
struct SearchBudget {
    // Simulated games per move of the tree search.
    int simulations = 48;
    // Greedy moves each simulation plays after the tree's own, before it is valued.
    int rolloutMoves = 2;
    // Lookahead: the moves it plays out, the best by the greedy value first;
    // 0 plays out every move.
    int lookaheadMoves = 0;
};

struct BotMove {
    MapLocation from = MapLocation::NullLocation;
    MapLocation to = MapLocation::NullLocation;
    int value = 0;  // cells removed plus a bonus for specials made or used
};

// Every legal swap, each unordered pair once, in cell order.
std::vector<BotMove> findLegalMoves(const MatchThreeChessBoard& board);

struct GameResult {
    bool ended = false;
    bool won = false;
    bool hung = false;  // no end within the frame bound
    int score = 0;
    int stars = 0;
    int stepsLeft = 0;
    int reason = -1;
    int moves = 0;
    int addStepsTaken = 0;  // add-steps offers said yes to
    int skillsCast = 0;     // hero skills the bot cast (GameConfig::castSkills)
    std::uint64_t frames = 0;
    std::string hash;
    std::string error;
    // A tile missing from the grid's bookkeeping, found by the checker.
    std::string fault;
};

class BotPlayer {
public:
    BotPlayer(BotPolicy policy, std::uint32_t seed) : policy_(policy), rng_(seed) {}
    // False when the board offers no legal swap.
    bool choose(const MatchThreeChessBoard& board, BotMove& out);

private:
    BotPolicy policy_;
    // Our own arithmetic over the twister, so a seed picks the same moves
    // with every compiler and standard library (the golden replays rely on it).
    eng::RandomSource rng_;
};

// Plays one game to its end. With `checkTiles`, every cell is checked after
// each frame of every turn (empty, a hole, or one tile of the pool in use),
// and the board at every idle point (checkIdleBoard).
GameResult playGame(const GameConfig& config, BotPolicy policy, std::uint32_t botSeed,
                    std::vector<ReplayTouch>* touches, bool checkTiles = false,
                    std::uint64_t frameBound = GameSession::kDefaultFrameBound, const SearchBudget& budget = {});

// "" when every cell is empty, a hole, or holds exactly one tile that is in
// the pool's in-use set; else what is wrong.
std::string checkTileBookkeeping(const MatchThreeChessBoard& board);

// "" when the board waiting for input is sound, else what is wrong: no
// group of three left, a possible move, as many tiles in the pool's use as
// on the grid, no goal count and no step count below zero.
std::string checkIdleBoard(const MatchThreeChessBoard& board);

}  // namespace larder
