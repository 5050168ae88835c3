#include "board/elements/FireElement.h"

#include "board/MatchThreeChessBoard.h"

namespace larder {

void FireElement::setFire(const MapLocation& cell, bool on) {
    if (!MatchThreeChessBoard::isValid(cell)) return;
    if (on)
        fire_.insert(cell);
    else
        fire_.erase(cell);
}

}  // namespace larder
