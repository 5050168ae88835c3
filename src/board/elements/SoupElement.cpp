/*
 * Answers whether a cell lies under soup from a single row count, measured up from the lowest used
 * row.
 */
#include "board/elements/SoupElement.h"

#include "board/MatchThreeChessBoard.h"
#include "board/elements/ElementSnapshot.h"

namespace larder {

void SoupElement::readMap(const ElementMap&) { board().events().record({.kind = BoardEventKind::ReadElements, .text = name()}); }

bool SoupElement::inSoup(const MapLocation& cell) const {
    if (rows_ <= 0) return false;
    const int bottom = board().getMapMaxY();
    // With a bottom row of 8 and 2 soup rows, the cells with y 7 and 8 are in soup.
    return cell.y >= bottom - rows_ + 1 && cell.y <= bottom;
}

void SoupElement::store(ElementSnapshot& snapshot) const { snapshot.family[name()] = {rows_}; }

void SoupElement::restore(const ElementSnapshot& snapshot) {
    auto it = snapshot.family.find(name());
    if (it != snapshot.family.end() && !it->second.empty()) setRows(it->second[0]);
}

}  // namespace larder
