#pragma once
// Where a game stands, as the searching policies weigh it: the goals left,
// the score against its target, the steps left, the specials waiting on the
// board, and whether the level is won or lost.
#include <vector>

namespace larder {

class GameSession;

struct BoardStanding {
    std::vector<int> goals;  // what each goal still asks for, never below 0
    int score = 0;
    int targetScore = 0;
    int steps = 0;
    int specials = 0;  // special tiles on the board
    int addStepsTaken = 0;
    bool complete = false;  // every goal met: the win is sure
    bool over = false;
    bool won = false;
};

BoardStanding standingOf(const GameSession& session);

// Lost since `before`: the level ended without a win, the steps ran out
// with goals left, or an add-steps offer had to be taken.
bool lostSince(const BoardStanding& before, const BoardStanding& after);

// The share of what `before` still asked for that `after` has done, 0..1:
// each goal (and a score target not yet reached) counts alike.
double goalProgress(const BoardStanding& before, const BoardStanding& after);

// The lookahead's value of a move that led from `before` to `after`
// (higher is better; a win beats every other, a loss is below all).
double moveValue(const BoardStanding& before, const BoardStanding& after);

// The tree search's reward of a simulation, 0 (lost) .. 1 (won).
double simulationReward(const BoardStanding& before, const BoardStanding& after);

}  // namespace larder
