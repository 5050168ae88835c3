#pragma once
// The searching policies. Lookahead plays every legal move on a board of its
// own to the end of its turn (cascades, specials, elements, refills) and
// takes the best by moveValue; the tree search (Monte Carlo, UCB1 over the
// moves of the position and the positions after them) spends a budget of
// simulated games per move, each ending in a few greedy moves, and takes
// the move it visited most. Both are repeatable: their draws come from the
// bot's seed, and their boards are played on a thread of their own with
// its own director, one after another, whatever runs beside them.
#include <cstdint>
#include <vector>

#include "engine/core/RandomSource.h"
#include "tools/BotPlayer.h"

namespace larder {

struct BoardStanding;

class SearchPlayer {
public:
    SearchPlayer(const GameConfig& config, BotPolicy policy, const SearchBudget& budget, std::uint32_t seed,
                 std::uint64_t frameBound);
    // The move for the game's live position, which must be the one the
    // moves this player chose so far lead to. False when there is none.
    bool choose(const GameSession& session, BotMove& out);
    // Boards played so far to weigh moves.
    std::uint64_t boardsPlayed() const { return boards_; }

private:
    BotMove lookahead(const std::vector<BotMove>& candidates, const BoardStanding& now);
    BotMove treeSearch(const std::vector<BotMove>& candidates, const BoardStanding& now);

    GameConfig config_;
    BotPolicy policy_;
    SearchBudget budget_;
    std::uint64_t frameBound_;
    eng::RandomSource rng_;
    std::vector<BotMove> played_;
    std::uint64_t boards_ = 0;
};

// Every legal move of the board, each with the tile picked up drawn from `rng`.
std::vector<BotMove> orientedMoves(const MatchThreeChessBoard& board, eng::RandomSource& rng);

}  // namespace larder
