// The tree search of SearchPlayer. The game is a function of its seed and
// moves, so a tree node is a position, not a guess: each simulation plays
// the game's moves so far and the tree's path on a fresh board, opens one
// untried move, plays a few greedy moves on, and adds its reward to every
// node of its path.
#include <cmath>
#include <limits>

#include "board/MatchThreeChessBoard.h"
#include "tools/BoardStanding.h"
#include "tools/PositionReplay.h"
#include "tools/SearchPlayer.h"

namespace larder {

namespace {

// UCB1's exploration weight for rewards in 0..1.
constexpr double kExplore = 0.7;

struct TreeNode {
    BotMove move;
    int parent = -1;
    std::vector<int> children;
    std::vector<BotMove> untried;
    bool terminal = false;  // the level ended or is lost here
    double terminalReward = 0;
    int visits = 0;
    double total = 0;
};

int bestUntried(const std::vector<BotMove>& moves, eng::RandomSource& rng) {
    int best = moves.front().value, ties = 0;
    for (const BotMove& m : moves) {
        if (m.value > best) {
            best = m.value;
            ties = 0;
        }
        ties += m.value == best;
    }
    int pick = rng.randomInt(0, ties - 1);
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (moves[i].value == best && pick-- == 0) return static_cast<int>(i);
    return 0;
}

bool finished(const GameSession& s, const BoardStanding& root) {
    const BoardStanding now = standingOf(s);
    return now.complete || now.won || lostSince(root, now);
}

}  // namespace

BotMove SearchPlayer::treeSearch(const std::vector<BotMove>& candidates, const BoardStanding& now) {
    std::vector<TreeNode> nodes(1);
    nodes[0].untried = candidates;
    std::vector<BotMove> line;
    for (int sim = 0; sim < budget_.simulations; ++sim) {
        // Down the tree by UCB1 while every move of a node has been tried.
        int n = 0;
        line = played_;
        while (nodes[n].untried.empty() && !nodes[n].children.empty() && !nodes[n].terminal) {
            const double logVisits = std::log(static_cast<double>(nodes[n].visits));
            int pick = -1;
            double best = -std::numeric_limits<double>::infinity();
            for (int c : nodes[n].children) {
                const TreeNode& child = nodes[c];
                const double ucb = child.total / child.visits + kExplore * std::sqrt(logVisits / child.visits);
                if (ucb > best) {
                    best = ucb;
                    pick = c;
                }
            }
            n = pick;
            line.push_back(nodes[n].move);
        }
        double reward = 0;
        if (nodes[n].terminal) {
            reward = nodes[n].terminalReward;
        } else {
            GameSession s;
            std::string error;
            ++boards_;
            if (replayPosition(s, config_, line, frameBound_, &error)) {
                settleBoard(s, frameBound_, true);
                if (!nodes[n].untried.empty() && !finished(s, now)) {
                    // The untried move of the best greedy value first (a tie
                    // drawn), so that a small budget still tries the likely ones.
                    const int k = bestUntried(nodes[n].untried, rng_);
                    TreeNode child;
                    child.move = nodes[n].untried[static_cast<std::size_t>(k)];
                    child.parent = n;
                    nodes[n].untried.erase(nodes[n].untried.begin() + k);
                    playBotMove(s, child.move);
                    settleBoard(s, frameBound_, true);
                    if (finished(s, now) || s.frame() >= frameBound_) {
                        child.terminal = true;
                        child.terminalReward = simulationReward(now, standingOf(s));
                    } else {
                        child.untried = orientedMoves(*s.board(), rng_);
                        child.terminal = child.untried.empty();
                    }
                    nodes.push_back(std::move(child));
                    const int id = static_cast<int>(nodes.size()) - 1;
                    nodes[n].children.push_back(id);
                    n = id;
                }
                // The rollout: a few greedy moves from where the tree stops.
                BotPlayer greedy(BotPolicy::Greedy, rng_.next());
                for (int r = 0; r < budget_.rolloutMoves && !nodes[n].terminal; ++r) {
                    if (finished(s, now) || s.frame() >= frameBound_) break;
                    BotMove m;
                    if (!greedy.choose(*s.board(), m)) break;
                    playBotMove(s, m);
                    settleBoard(s, frameBound_, true);
                }
                reward = nodes[n].terminal ? nodes[n].terminalReward : simulationReward(now, standingOf(s));
            }
        }
        for (int up = n; up >= 0; up = nodes[up].parent) {
            nodes[up].visits += 1;
            nodes[up].total += reward;
        }
    }
    // The move visited most; a tie goes to the better mean, then the first.
    int pick = -1;
    for (int c : nodes[0].children) {
        if (pick < 0) {
            pick = c;
            continue;
        }
        const TreeNode& a = nodes[c];
        const TreeNode& b = nodes[pick];
        if (a.visits > b.visits || (a.visits == b.visits && a.total * b.visits > b.total * a.visits)) pick = c;
    }
    // No simulation budget: the tree search is the greedy choice.
    if (pick < 0) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < candidates.size(); ++i)
            if (candidates[i].value > candidates[best].value) best = i;
        return candidates[best];
    }
    return nodes[pick].move;
}

}  // namespace larder
