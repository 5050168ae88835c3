#include "board/elements/OilElement.h"

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/elements/ElementMap.h"
#include "engine/media/Sprite.h"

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

}  // namespace larder
