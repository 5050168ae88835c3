#include "board/elements/SoupElement.h"

#include "board/MatchThreeChessBoard.h"

namespace larder {

void SoupElement::readMap(const ElementMap&) { board().events().record({.kind = BoardEventKind::ReadElements, .text = name()}); }

bool SoupElement::inSoup(const MapLocation& cell) const {
    if (rows_ <= 0) return false;
    const int bottom = board().getMapMaxY();
    return cell.y >= bottom - rows_ + 1 && cell.y <= bottom;
}

}  // namespace larder
