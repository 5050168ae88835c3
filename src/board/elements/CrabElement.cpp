#include "board/elements/CrabElement.h"

#include "board/MatchThreeChessBoard.h"
#include "board/elements/ElementMap.h"

namespace larder {

void CrabElement::readMap(const ElementMap& map) {
    map.forEachCode("lock", [&](const MapLocation& cell, int code) {
        if (code != 49 && code != 50) return;
        if (MatchThreeTile* tile = board().tileAt(cell)) tile->setCrabLevel(code - 48);
    });
}

bool CrabElement::locksTile(const MapLocation& cell) const {
    const MatchThreeTile* tile = board().tileAt(cell);
    return tile && tile->hasCrab();
}

void CrabElement::runTurnStep() { board().events().record({.kind = BoardEventKind::ElementStep, .value = static_cast<int>(ElementStep::Crabs)}); }

}  // namespace larder
