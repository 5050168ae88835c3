#include "board/elements/OilElement.h"

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/elements/ElementMap.h"
#include "engine/media/Sprite.h"
#include "board/elements/ElementSnapshot.h"

namespace larder {

void OilElement::readMap(const ElementMap& map) {
    map.forEachCode("ice", [&](const MapLocation& cell, int code) {
        if (code < 52) return;
        addOil(cell);
        if (auto* pool = board().pools().oil)
            if (eng::Sprite* sprite = pool->getNode()) sprite->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
    });
}

void OilElement::collect(const MapLocation& cell) {
    if (oil_.erase(cell) == 0) return;
    MatchThreeRule* rule = board().getRule();
    if (rule && rule->decrease(ClearOil))
        board().delayRunCollectTargetTileAction(ClearOil, MatchThreeChessBoard::positionForMapLoction(cell));
}

void OilElement::store(ElementSnapshot& snapshot) const {
    auto& cells = snapshot.cells[name()];
    for (const MapLocation& cell : oil_) cells[cell] = {1};
}

void OilElement::restore(const ElementSnapshot& snapshot) {
    oil_.clear();
    auto it = snapshot.cells.find(name());
    if (it == snapshot.cells.end()) return;
    for (const auto& entry : it->second) oil_.insert(entry.first);
}

}  // namespace larder
