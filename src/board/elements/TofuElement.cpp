#include "board/elements/TofuElement.h"

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"

namespace larder {

// The tofu's making is not built yet.
void TofuElement::groupRemoved(const std::vector<MapLocation>& group, const MapLocation&) {
    if (!group.empty()) board().hooks().call(fmt::format("generateTofuTile {},{}", group.front().x, group.front().y));
}

}  // namespace larder
