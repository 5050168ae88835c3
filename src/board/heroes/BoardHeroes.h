#pragma once
// The board's side of the heroes: the calls the board makes when a level
// starts, when a swap picks the acting hero, when removed tiles feed the
// heroes' energy and when the turn reaches the passive skill. One hero stands
// for each colour; the active one is the colour of the player's last group
// (kept in the turn state, BoardTurnState::activeColor).
#include "engine/core/Geometry.h"

namespace larder {

class MatchThreeChessBoard;

class BoardHeroes {
public:
    explicit BoardHeroes(MatchThreeChessBoard& board) : board_(board) {}

    // The level's heroes are set up (after the screen, before the judges).
    void initActors();
    // The opening is over: the heroes take their places.
    void startActors();
    // The player's swap made a group of `colour`: its hero becomes the
    // active one. Returns the colour whose passive skill the turn casts (the
    // colour when its hero was already active, else 0).
    int activate(int colour);
    // The passive skill of the colour's hero, in its turn step.
    void castPassiveSkill(int colour);
    // A removed tile of `colour` at `point` feeds its hero's energy.
    void collectEnergy(const eng::Vec2& point, int colour, bool force);
    // The freeze a hero's skill put on the step counter.
    void checkFreeze();
    void unfreezeOneRound();

private:
    MatchThreeChessBoard& board_;
};

}  // namespace larder
