#include "board/elements/CrabElement.h"

#include "board/MatchThreeChessBoard.h"
#include "board/elements/ElementMap.h"
#include "board/elements/ElementSnapshot.h"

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

// A crab lives on the tile it holds: its level and the round it was last
// hit go with the cell, and come back onto the tile standing there again.
void CrabElement::store(ElementSnapshot& snapshot) const {
    auto& cells = snapshot.cells[name()];
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y) {
            const MatchThreeTile* tile = board().tileAt({x, y});
            if (tile && tile->hasCrab()) cells[{x, y}] = {tile->getCrabLevel(), tile->roundStamp};
        }
}

void CrabElement::restore(const ElementSnapshot& snapshot) {
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
            if (MatchThreeTile* tile = board().tileAt({x, y}); tile && tile->hasCrab()) tile->setCrabLevel(0);
    auto it = snapshot.cells.find(name());
    if (it == snapshot.cells.end()) return;
    for (const auto& [cell, values] : it->second) {
        MatchThreeTile* tile = board().tileAt(cell);
        if (!tile || values.size() < 2) continue;
        tile->setCrabLevel(values[0]);
        tile->roundStamp = values[1];
    }
}

}  // namespace larder
