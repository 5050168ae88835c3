// The board's entry points into its elements. The element readers fill the
// tables here; until a level has an element, the answers are "none".
#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"

namespace larder {

const PortalObjectData* MatchThreeChessBoard::hasPortalAt(const MapLocation& l) const {
    auto it = portals_.find(l);
    return it == portals_.end() ? nullptr : &it->second;
}

void MatchThreeChessBoard::addPortal(const MapLocation& entrance, const MapLocation& exit) {
    if (!isValid(entrance) || !isValid(exit) || entrance == exit) return;
    PortalObjectData& in = portals_[entrance];
    in.kind |= PortalObjectData::kEntrance;
    in.target = exit;
    PortalObjectData& out = portals_[exit];
    out.kind |= PortalObjectData::kExit;
    out.source = entrance;
}

void MatchThreeChessBoard::collectOil(const MapLocation& l) {
    if (oil_.erase(l) == 0) return;
    if (rule_ && rule_->decrease(ClearOil)) delayRunCollectTargetTileAction(ClearOil, positionForMapLoction(l));
}

void MatchThreeChessBoard::collectOils(const std::vector<MapLocation>& ls) {
    for (const MapLocation& l : ls) collectOil(l);
}

void MatchThreeChessBoard::setFireAt(const MapLocation& l, bool on) {
    if (!isValid(l)) return;
    if (on)
        fire_.insert(l);
    else
        fire_.erase(l);
}

void MatchThreeChessBoard::generateTofuTile(const std::vector<MapLocation>& group, const MapLocation&) {
    if (!group.empty()) hooks_.call(fmt::format("generateTofuTile {},{}", group.front().x, group.front().y));
}

}  // namespace larder
