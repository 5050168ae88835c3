#pragma once
// How the bot uses its heroes' skills: at an idle board it casts the skill
// of a full hero whose skill pays now by tapping the hero's skill button
// (and, for the eliminate cross, the cell), so that a replay, which holds
// the touches alone, carries the casts. The freeze is cast at once, the
// eliminate cross on the cell whose cross holds the most tiles, locks and
// ice, the shuffle only when no swap makes more than a plain three. The
// restore is left alone: it would only undo the move the policy chose.
#include "board/MapLocation.h"

namespace larder {

class GameSession;
class MatchThreeChessBoard;

class SkillPlayer {
public:
    // Casts one skill; true when it tried one (the board then runs it, and
    // the caller waits for input again).
    bool act(GameSession& session);
    int casts() const { return casts_; }

    // The cell the eliminate cross is cast on: the most tiles, locks and
    // ice levels under its cross, the first in cell order on a tie.
    static MapLocation crossCell(const MatchThreeChessBoard& board);

private:
    // A hero whose cast was refused is not tried again this game.
    bool refused_[4] = {false, false, false, false};
    int casts_ = 0;
};

}  // namespace larder
