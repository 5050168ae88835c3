/*
 * Keeps the burning cells as a set and copies them to and from a snapshot under the family's name.
 */
#include "board/elements/FireElement.h"

#include "board/MatchThreeChessBoard.h"
#include "board/elements/ElementSnapshot.h"

namespace larder {

void FireElement::setFire(const MapLocation& cell, bool on) {
    if (!MatchThreeChessBoard::isValid(cell)) return;
    if (on)
        fire_.insert(cell);
    else
        fire_.erase(cell);
}

void FireElement::store(ElementSnapshot& snapshot) const {
    auto& cells = snapshot.cells[name()];
    // The key alone marks the fire; restore ignores the 1.
    for (const MapLocation& cell : fire_) cells[cell] = {1};
}

void FireElement::restore(const ElementSnapshot& snapshot) {
    fire_.clear();
    auto it = snapshot.cells.find(name());
    // A snapshot without a fire entry leaves nothing burning.
    if (it == snapshot.cells.end()) return;
    for (const auto& entry : it->second) fire_.insert(entry.first);
}

}  // namespace larder
