/*
 * Hands the current round to bambooRecover on each occupied cell, with no bamboo test here, unless
 * the board is complete.
 */
#include "board/elements/BambooElement.h"

#include "board/MatchThreeChessBoard.h"

namespace larder {

void BambooElement::runTurnStep() {
    if (board().isComplete()) return;
    const int round = board().getRound();
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
            if (MatchThreeTile* t = board().tileAt({x, y})) t->bambooRecover(round);
}

}  // namespace larder
