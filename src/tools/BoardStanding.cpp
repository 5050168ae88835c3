/*
 * Takes a snapshot of a game and scores the change between two snapshots. standingOf copies plain
 * numbers out of the session, so a standing stays valid after the board has moved on. The
 * lookahead's value and the tree search's reward both test for a win first, then a loss, and only
 * then weigh progress, specials and score.
 */
#include "tools/BoardStanding.h"

#include <algorithm>

#include "board/BoardTurnState.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/MatchThreeTile.h"
#include "tools/GameSession.h"

namespace larder {

namespace {
constexpr double kWon = 100.0;
constexpr double kLost = -100.0;
constexpr int kSpecialsCounted = 6;
}  // namespace

// Without a board every field keeps its default; without a rule only the goals and scores do.
BoardStanding standingOf(const GameSession& session) {
    BoardStanding s;
    const MatchThreeChessBoard* board = session.board();
    if (!board) return s;
    if (const MatchThreeRule* rule = board->getRule()) {
        for (const RuleInfo& goal : rule->getRules()) s.goals.push_back(std::max(0, goal.number));
        s.score = rule->getScore();
        s.targetScore = rule->getTargetScore();
    }
    s.steps = board->getSteps();
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
            if (const MatchThreeTile* t = board->getGrid()[x][y]; t && t->isSpecialTile()) ++s.specials;
    s.addStepsTaken = session.addStepsTaken();
    s.complete = board->isComplete();
    s.over = session.outcome().ended;
    s.won = session.outcome().won;
    return s;
}

// The win is tested first, so that meeting the last goal with the last step is not taken for a
// loss.
bool lostSince(const BoardStanding& before, const BoardStanding& after) {
    if (after.won || after.complete) return false;
    return after.over || after.steps <= 0 || after.addStepsTaken > before.addStepsTaken;
}

// Goals 10 and 0 going to 4 and 0, with the score going from 400 to 700 against a target of 1000,
// give 0.6 and 0.5: a mean of 0.55. The met goal is left out, and a goal that grew counts as 0,
// not below.
double goalProgress(const BoardStanding& before, const BoardStanding& after) {
    double done = 0;
    int counted = 0;
    for (std::size_t i = 0; i < before.goals.size() && i < after.goals.size(); ++i) {
        if (before.goals[i] <= 0) continue;
        done += static_cast<double>(before.goals[i] - std::min(before.goals[i], after.goals[i])) / before.goals[i];
        ++counted;
    }
    if (before.targetScore > 0 && before.score < before.targetScore) {
        const double gained = std::max(0, after.score - before.score);
        done += std::min(1.0, gained / (before.targetScore - before.score));
        ++counted;
    }
    return counted ? done / counted : 0.0;
}

double moveValue(const BoardStanding& before, const BoardStanding& after) {
    // More steps left at the win means a bigger end-of-level bonus.
    if (after.won || after.complete) return kWon + after.steps;
    if (lostSince(before, after)) return kLost;
    // Progress and specials give at most 11.8, so an unfinished move stays under a win unless it
    // gains some 882000 points.
    return 10.0 * goalProgress(before, after) + 0.3 * std::min(after.specials, kSpecialsCounted) +
           1e-4 * std::max(0, after.score - before.score);
}

double simulationReward(const BoardStanding& before, const BoardStanding& after) {
    if (after.won || after.complete) return 1.0;
    if (lostSince(before, after)) return 0.0;
    const double score = std::min(1.0, std::max(0, after.score - before.score) / 20000.0);
    // The weights add up to 1, and the 0.15 keeps an unfinished game above a lost one. Progress
    // 0.55, 3 specials and 300 points give 0.15 + 0.385 + 0.05 + 0.00075 = 0.58575.
    return 0.15 + 0.7 * std::min(1.0, goalProgress(before, after)) +
           0.1 * std::min(after.specials, kSpecialsCounted) / kSpecialsCounted + 0.05 * score;
}

}  // namespace larder
