/*
 * Plays whole games without a person and checks the board while doing so. playGame steps a session
 * until it takes input, lets the guide, the skill player and then the move chooser act in that
 * order, and repeats until the level ends or the frame bound is reached. Random and greedy choose
 * from findLegalMoves, while the other two policies go through a SearchPlayer. The two checkers
 * return a text that becomes the result's fault.
 */
#include "tools/BotPlayer.h"

#include <algorithm>
#include <memory>
#include <set>

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "tools/ResultHash.h"
#include "tools/SearchPlayer.h"
#include "tools/SkillPlayer.h"

namespace larder {

namespace {
using T = MatchThreeTile;
constexpr int kSpecialMadeBonus = 6;
constexpr int kSpecialUsedBonus = 4;
constexpr int kTwoSpecialValue = 14;
constexpr int kSameColourValue = 12;

// A group of five that makes a special tile and already holds one is worth 5 + 6 + 4 = 15. Fewer
// than three cells are no match and count 0, as when only one side of a swap matches.
int groupValue(const MatchThreeChessBoard::Grid& grid, const std::vector<MapLocation>& group) {
    if (group.size() < 3) return 0;
    int v = static_cast<int>(group.size());
    if (MatchThreeChessBoard::getGenerateSpecialTileType(group) != 0) v += kSpecialMadeBonus;
    for (const MapLocation& l : group) {
        const T* t = MatchThreeChessBoard::tileAt(grid, l);
        if (t && t->isSpecialTile()) v += kSpecialUsedBonus;
    }
    return v;
}
}  // namespace

// parseBotPolicy compares against these same names, so a renamed policy is parsed under its new
// name without a second change.
const char* botPolicyName(BotPolicy policy) {
    switch (policy) {
        case BotPolicy::Random: return "random";
        case BotPolicy::Greedy: return "greedy";
        case BotPolicy::Lookahead: return "lookahead";
        case BotPolicy::TreeSearch: return "mcts";
    }
    return "?";
}

// An unknown name leaves `out` as it was.
bool parseBotPolicy(const std::string& name, BotPolicy& out) {
    for (BotPolicy p : {BotPolicy::Random, BotPolicy::Greedy, BotPolicy::Lookahead, BotPolicy::TreeSearch})
        if (name == botPolicyName(p)) {
            out = p;
            return true;
        }
    return false;
}

// The values only rank moves against each other. Swaps of two specials or of the same-colour kind
// get a fixed value, since they are not scored by their groups.
std::vector<BotMove> findLegalMoves(const MatchThreeChessBoard& board) {
    using Swap = MatchThreeChessBoard::SwapCheck;
    using Kind = MatchThreeChessBoard::SwapKind;
    std::vector<BotMove> moves;
    MatchThreeChessBoard::Grid grid = board.getGrid();
    board.forEachLegalSwap(grid, false, [&](const Swap& c) {
        if (c.kind == Kind::TwoSpecials) {
            moves.push_back({c.a, c.b, kTwoSpecialValue});
        } else if (c.kind == Kind::SameColour) {
            moves.push_back({c.a, c.b, kSameColourValue});
        } else {
            // Valued on the board as it is after the swap.
            std::swap(grid[c.a.x][c.a.y], grid[c.b.x][c.b.y]);
            // The groups list cells as they are after the swap, so the tiles must stand there when
            // groupValue looks for specials. Swapping back at once lets the next candidate start
            // from the unchanged board.
            const int v = groupValue(grid, c.groupA) + groupValue(grid, c.groupB);
            std::swap(grid[c.a.x][c.a.y], grid[c.b.x][c.b.y]);
            moves.push_back({c.a, c.b, v});
        }
        return true;
    });
    return moves;
}

// A forced guide swap draws no random number; any other choice draws two, first the move and then
// its direction. Adding, dropping or reordering a draw changes every later move of the same seed.
// Policies other than Greedy pick evenly among all legal moves here.
bool BotPlayer::choose(const MatchThreeChessBoard& board, BotMove& out) {
    // A guide step that forces its swap admits nothing else.
    const BoardTurnState& turn = board.turnState();
    if (board.isGuideLock() && turn.guideA != MapLocation::NullLocation && turn.guideB != MapLocation::NullLocation) {
        out.from = turn.guideA;
        out.to = turn.guideB;
        out.value = 0;
        return true;
    }
    std::vector<BotMove> moves = findLegalMoves(board);
    if (moves.empty()) return false;
    if (policy_ == BotPolicy::Greedy) {
        // The list is not empty at this point, so there is a largest element to read. All moves
        // that share it are kept: of the values 3, 14 and 14 both 14s stay, and the draw below
        // decides.
        const int best = std::max_element(moves.begin(), moves.end(), [](const BotMove& p, const BotMove& q) {
                             return p.value < q.value;
                         })->value;
        moves.erase(std::remove_if(moves.begin(), moves.end(), [best](const BotMove& m) { return m.value != best; }),
                    moves.end());
    }
    out = moves[static_cast<std::size_t>(rng_.randomInt(0, static_cast<int>(moves.size()) - 1))];
    // Either tile may be the one picked up.
    if (rng_.randomInt(0, 1) == 1) std::swap(out.from, out.to);
    return true;
}

std::string checkTileBookkeeping(const MatchThreeChessBoard& board) {
    const auto* pool = board.getTilePool();
    if (!pool) return "no tile pool";
    // Sets of addresses: one to ask whether a tile belongs to the pool's used nodes, the other to
    // notice an address met a second time.
    std::set<const T*> inUse(pool->getUsedNodes().begin(), pool->getUsedNodes().end());
    std::set<const T*> seen;
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y) {
            const T* t = board.getGrid()[x][y];
            if (!t) continue;
            if (!board.isValidLocation({x, y})) return fmt::format("tile in the hole {},{}", x, y);
            if (!inUse.count(t)) return fmt::format("tile at {},{} is not in use", x, y);
            if (!seen.insert(t).second) return fmt::format("tile at {},{} stands in two cells", x, y);
        }
    return "";
}

// Meant for a board at rest only, since groups and gaps are normal while a turn is running. The
// first problem found is returned.
std::string checkIdleBoard(const MatchThreeChessBoard& board) {
    std::size_t tiles = 0;
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y) {
            const T* t = board.getGrid()[x][y];
            if (!t) continue;
            // Counted before the touch test, because tiles that cannot be touched are in the
            // pool's use as well.
            ++tiles;
            // As the cascade scan looks: from every tile a finger could touch.
            if (!t->canTouch()) continue;
            std::vector<MapLocation> group;
            board.getMatchTiles(group, {x, y});
            if (group.size() >= 3) return fmt::format("idle with a group of {} at {},{}", group.size(), x, y);
        }
    if (board.isDeadLock()) return "idle on a board without a move";
    // Catches what checkTileBookkeeping cannot see from the cells: a tile still in use that stands
    // nowhere, such as 81 in use with 80 on the grid.
    if (const auto* pool = board.getTilePool(); pool && pool->getUsedNodes().size() != tiles)
        return fmt::format("idle with {} tiles in use and {} on the grid", pool->getUsedNodes().size(), tiles);
    if (board.getSteps() < 0) return fmt::format("idle with {} steps", board.getSteps());
    if (const MatchThreeRule* rule = board.getRule())
        for (const RuleInfo& goal : rule->getRules())
            if (goal.number < 0) return fmt::format("idle with goal {} at {}", goal.type, goal.number);
    return "";
}

// A session that fails to start returns at once with `error` set, and `touches` is left alone.
GameResult playGame(const GameConfig& config, BotPolicy policy, std::uint32_t botSeed,
                    std::vector<ReplayTouch>* touches, bool checkTiles, std::uint64_t frameBound,
                    const SearchBudget& budget) {
    GameResult r;
    GameSession session;
    if (!session.start(config, &r.error)) return r;
    // Always built, but asked for moves only when there is no search player.
    BotPlayer bot(policy, botSeed);
    std::unique_ptr<SearchPlayer> search;
    if (policy == BotPolicy::Lookahead || policy == BotPolicy::TreeSearch)
        search = std::make_unique<SearchPlayer>(config, policy, budget, botSeed, frameBound);
    std::unique_ptr<SkillPlayer> skills;
    if (config.castSkills) skills = std::make_unique<SkillPlayer>();
    // Keeps the first fault and stops checking after it, while the game itself plays on.
    auto check = [&] {
        if (checkTiles && r.fault.empty()) r.fault = checkTileBookkeeping(*session.board());
    };
    while (!session.isOver() && session.frame() < frameBound) {
        // Runs falls, cascades and other waiting time frame by frame. The end and the frame bound
        // are tested here too, as either can come before input is taken again.
        while (!session.acceptsInput() && !session.isOver() && session.frame() < frameBound) {
            session.step();
            check();
        }
        if (session.isOver() || session.frame() >= frameBound) break;
        if (checkTiles && r.fault.empty()) r.fault = checkIdleBoard(*session.board());
        // The tutorial guide's swaps, taps and guided cast come first, as a
        // player follows them.
        if (session.followGuide()) {
            check();
            continue;
        }
        // A cast skill runs its own turn: wait for input again after it.
        if (skills && skills->act(session)) continue;
        BotMove move;
        // The search player gets the whole session, the plain bot only its board.
        if (!(search ? search->choose(session, move) : bot.choose(*session.board(), move))) {
            // The board's own dead-lock check ends such turns; a board that
            // takes input without a move is a fault of its own.
            r.fault = r.fault.empty() ? "input taken on a board without a move" : r.fault;
            break;
        }
        session.swapByDrag(move.from, move.to);
        // Counts only swaps chosen here; guide steps and skill casts are not included.
        ++r.moves;
        session.step();
        check();
    }
    const LevelOutcome& o = session.outcome();
    r.ended = o.ended;
    // Also true when the loop was left because no move was found, so `fault` has to be read along
    // with it.
    r.hung = !o.ended;
    r.won = o.won;
    r.score = o.score;
    r.stars = o.stars;
    r.stepsLeft = o.stepsLeft;
    r.reason = o.reason;
    r.addStepsTaken = session.addStepsTaken();
    r.skillsCast = skills ? skills->casts() : 0;
    r.frames = session.frame();
    r.hash = resultHash(*session.board());
    if (touches) *touches = session.touches();
    return r;
}

}  // namespace larder
