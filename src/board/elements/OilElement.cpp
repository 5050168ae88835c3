/*
 * Keeps the set of oiled cells and, in step with it, a map of the pictures drawn over them. Cells
 * enter from the map, by a single cover or by an elimination that touches oil, and each path adds
 * to the set before it asks for a picture. A snapshot saves the set alone, and a restore rebuilds
 * the pictures from it.
 */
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
    });
}

void OilElement::addOil(const MapLocation& cell) {
    // A cell that is already oiled stops here. Unlike collect, this way in leaves the oil goal
    // alone.
    if (!MatchThreeChessBoard::isValid(cell) || !oil_.insert(cell).second) return;
    showOil(cell);
}

void OilElement::showOil(const MapLocation& cell) {
    // A restore asks for a picture on every oiled cell. Without this test a second sprite would
    // overwrite the first one's pointer, and the first could no longer go back to its pool.
    if (sprites_.count(cell)) return;
    if (auto* pool = board().pools().oil)
        if (eng::Sprite* sprite = pool->getNode()) {
            sprite->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
            sprites_[cell] = sprite;
        }
}

void OilElement::hideOil(const MapLocation& cell) {
    auto it = sprites_.find(cell);
    if (it == sprites_.end()) return;
    if (auto* pool = board().pools().oil) pool->recycle(it->second);
    sprites_.erase(it);
}

bool OilElement::inOil(const MapLocation& cell) const {
    if (oil_.count(cell) == 0) return false;
    const MatchThreeTile* tile = board().tileAt(cell);
    return !tile || !(tile->isLocked() || tile->isWooden() || tile->isWater());
}

bool OilElement::inOil(const std::vector<MapLocation>& cells) const {
    for (const MapLocation& l : cells)
        if (inOil(l)) return true;
    return false;
}

bool OilElement::collect(const MapLocation& cell) {
    if (oil_.count(cell) || !board().isValidLocation(cell)) return false;
    if (const MatchThreeTile* tile = board().tileAt(cell); tile && !tile->canShuffle()) return false;
    oil_.insert(cell);
    showOil(cell);
    if (MatchThreeRule* rule = board().getRule(); rule && rule->decrease(ClearOil)) board().updateTargetNumber(ClearOil);
    return true;
}

void OilElement::spread(const std::vector<MapLocation>& cells) {
    // Contact is tested before the first cell is covered, because collect changes the very set
    // that inOil reads.
    if (oil_.empty() || !inOil(cells)) return;
    for (const MapLocation& l : cells) collect(l);
}

void OilElement::store(ElementSnapshot& snapshot) const {
    auto& cells = snapshot.cells[name()];
    for (const MapLocation& cell : oil_) cells[cell] = {1};
}

void OilElement::restore(const ElementSnapshot& snapshot) {
    std::set<MapLocation> stored;
    if (auto it = snapshot.cells.find(name()); it != snapshot.cells.end())
        for (const auto& entry : it->second) stored.insert(entry.first);
    // The pictures follow: cells oiled since the snapshot give theirs back,
    // cells oiled in it show one again.
    for (const MapLocation& cell : oil_)
        if (!stored.count(cell)) hideOil(cell);
    // Replaced only after the loop above, which needs the old set to find the pictures to give
    // back.
    oil_ = stored;
    for (const MapLocation& cell : oil_) showOil(cell);
}

}  // namespace larder
