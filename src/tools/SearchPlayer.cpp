/*
 * Chooses a move by trying the legal ones on boards of their own. choose() lists them, draws a
 * direction for each, hands them to one of the two searches and appends the answer to played_. The
 * searches rebuild the position by replaying played_, so choose() has to be called once for each
 * move really played, in order. The draws here share rng_, so their order is part of a repeatable
 * result.
 */
#include "tools/SearchPlayer.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "board/MatchThreeChessBoard.h"
#include "tools/BoardStanding.h"
#include "tools/PositionReplay.h"

namespace larder {

std::vector<BotMove> orientedMoves(const MatchThreeChessBoard& board, eng::RandomSource& rng) {
    std::vector<BotMove> moves = findLegalMoves(board);
    // One draw per move, in list order: skipping one would shift every later draw of the same
    // seed.
    for (BotMove& m : moves)
        if (rng.randomInt(0, 1) == 1) std::swap(m.from, m.to);
    return moves;
}

SearchPlayer::SearchPlayer(const GameConfig& config, BotPolicy policy, const SearchBudget& budget,
                           std::uint32_t seed, std::uint64_t frameBound)
    : config_(config), policy_(policy), budget_(budget), frameBound_(frameBound), rng_(seed) {
    // Boards played to weigh a move never reach the profile.
    config_.storeResult = false;
}

bool SearchPlayer::choose(const GameSession& session, BotMove& out) {
    const std::vector<BotMove> candidates = orientedMoves(*session.board(), rng_);
    if (candidates.empty()) return false;
    // A forced move needs no board to weigh it.
    if (candidates.size() == 1) {
        out = candidates.front();
    } else {
        const BoardStanding now = standingOf(session);
        // This thread's director holds the live game; the weighing boards
        // get a director of their own on a thread that ends with them.
        std::thread([&] {
            // The immediate join keeps the captured references valid and leaves rng_ and boards_
            // to one thread at a time.
            out = policy_ == BotPolicy::TreeSearch ? treeSearch(candidates, now) : lookahead(candidates, now);
        }).join();
    }
    played_.push_back(out);
    return true;
}

BotMove SearchPlayer::lookahead(const std::vector<BotMove>& all, const BoardStanding& now) {
    std::vector<BotMove> candidates = all;
    // A limit of 0 or less keeps all moves. The stable sort leaves equal values in list order, so
    // the cut is repeatable.
    if (budget_.lookaheadMoves > 0 && static_cast<int>(candidates.size()) > budget_.lookaheadMoves) {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const BotMove& a, const BotMove& b) { return a.value > b.value; });
        candidates.resize(static_cast<std::size_t>(budget_.lookaheadMoves));
    }
    std::vector<BotMove> line = played_;
    // A slot for the candidate, overwritten on each pass.
    line.push_back({});
    std::vector<std::size_t> best;
    double bestValue = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        line.back() = candidates[i];
        double value = -1e9;  // a board that would not play: never taken while another plays
        {
            GameSession probe;
            std::string error;
            ++boards_;
            if (replayPosition(probe, config_, line, frameBound_, &error)) {
                settleBoard(probe, frameBound_, true);
                value = moveValue(now, standingOf(probe));
            }
        }
        // The first candidate is taken whatever its value, so best is not empty at the draw.
        // Values 3, 5, 5 leave indices 1 and 2, and one of them is drawn.
        if (best.empty() || value > bestValue) {
            best.assign(1, i);
            bestValue = value;
        } else if (value == bestValue) {
            best.push_back(i);
        }
    }
    return candidates[best[static_cast<std::size_t>(rng_.randomInt(0, static_cast<int>(best.size()) - 1))]];
}

}  // namespace larder
