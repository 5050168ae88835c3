#include "board/elements/PortalElement.h"

#include "board/MatchThreeChessBoard.h"

namespace larder {

void PortalElement::readMap(const ElementMap&) { board().events().record({.kind = BoardEventKind::ReadElements, .text = name()}); }

const PortalObjectData* PortalElement::portalAt(const MapLocation& cell) const {
    if (portals_.empty()) return nullptr;
    auto it = portals_.find(cell);
    return it == portals_.end() ? nullptr : &it->second;
}

void PortalElement::addPortal(const MapLocation& entrance, const MapLocation& exit) {
    if (!MatchThreeChessBoard::isValid(entrance) || !MatchThreeChessBoard::isValid(exit) || entrance == exit) return;
    PortalObjectData& in = portals_[entrance];
    in.kind |= PortalObjectData::kEntrance;
    in.target = exit;
    PortalObjectData& out = portals_[exit];
    out.kind |= PortalObjectData::kExit;
    out.source = entrance;
}

}  // namespace larder
