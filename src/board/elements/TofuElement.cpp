#include "board/elements/TofuElement.h"

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"

namespace larder {

void TofuElement::groupRemoved(const std::vector<MapLocation>& group, const MapLocation&) {
    if (!group.empty()) board().events().record({.kind = BoardEventKind::GenerateTofuTile, .cell = group.front()});
}

}  // namespace larder
