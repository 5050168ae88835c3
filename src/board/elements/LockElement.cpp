/*
 * Writes the map's lock codes onto the tiles and reads the level back from them, keeping no state
 * here.
 */
#include "board/elements/LockElement.h"

#include "board/MatchThreeChessBoard.h"
#include "board/elements/ElementMap.h"

namespace larder {

void LockElement::readMap(const ElementMap& map) {
    map.forEachCode("lock", [&](const MapLocation& cell, int code) {
        if (code != 12 && code != 13) return;
        // The tiles must already be in place: a code on an empty cell is dropped.
        if (MatchThreeTile* tile = board().tileAt(cell)) tile->setLockLevel(code - 11);
    });
}

bool LockElement::locksTile(const MapLocation& cell) const {
    const MatchThreeTile* tile = board().tileAt(cell);
    return tile && tile->getLockLevel() > 0;
}

}  // namespace larder
