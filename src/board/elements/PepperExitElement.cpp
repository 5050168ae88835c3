/*
 * Reads the pepper exits from the map and takes a pepper off the board when it is collected. Exits
 * are plain cells in a list; the marker drawn at one is decoration that the logic does not read.
 */
#include "board/elements/PepperExitElement.h"

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/elements/ElementMap.h"
#include "engine/media/Sprite.h"

namespace larder {

void PepperExitElement::readMap(const ElementMap& map) {
    map.forEachCode("spawn", [&](const MapLocation& cell, int code) {
        if (code != 48) return;
        exits_.push_back(cell);
        board().events().record({.kind = BoardEventKind::PepperExit, .cell = cell});
        eng::Node* layer = board().getMarkerLayer();
        // The exit is already listed and recorded by now, so a board that draws nothing still has
        // working exits.
        if (!layer || !board().isShown()) return;
        if (eng::Sprite* marker = eng::Sprite::createWithSpriteFrameName("tile_9.png")) {
            marker->setPosition(MatchThreeChessBoard::positionForMapLoction(cell) - eng::Vec2{0, TileSizeHalf.y});
            layer->addChild(marker);
        }
    });
}

void PepperExitElement::collectPepper(MatchThreeTile* pepper, const MapLocation& cell) {
    if (!pepper) return;
    MatchThreeChessBoard& b = board();
    // When the cell is empty or holds another tile by now, the grid is left as it is and just the
    // pepper itself is recycled and counted.
    if (b.tileAt(cell) == pepper) {
        b.removeActionWithTile(pepper);
        b.setTileAt(cell, nullptr);
    }
    b.events().record({.kind = BoardEventKind::CollectPepper, .cell = cell});
    b.recycleTile(pepper);
    MatchThreeRule* rule = b.getRule();
    if (rule && rule->decrease(CollectPepper))
        b.delayRunCollectTargetTileAction(CollectPepper, MatchThreeChessBoard::positionForMapLoction(cell));
}

}  // namespace larder
