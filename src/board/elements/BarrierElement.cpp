#include "board/elements/BarrierElement.h"

#include "board/MatchThreeChessBoard.h"

namespace larder {

void BarrierElement::readMap(const ElementMap&) { board().events().record({.kind = BoardEventKind::ReadElements, .text = name()}); }

int BarrierElement::wallsAt(const MapLocation& cell) const {
    auto it = walls_.find(cell);
    return it == walls_.end() ? 0 : it->second;
}

void BarrierElement::setWalls(const MapLocation& cell, int bits) {
    if (!MatchThreeChessBoard::isValid(cell)) return;
    if ((bits & 0xF) == 0)
        walls_.erase(cell);
    else
        walls_[cell] = bits & 0xF;
}

bool BarrierElement::blocksPassage(const MapLocation& from, const MapLocation& to) const {
    if (walls_.empty()) return false;
    const int d = getDirectionByLocations(from, to);
    if (d < 0) return false;
    return (wallsAt(from) & (1 << d)) != 0 || (wallsAt(to) & (1 << getNegativeDirection(d))) != 0;
}

}  // namespace larder
