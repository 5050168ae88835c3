#include "board/elements/PortalElement.h"

#include <cstdlib>

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/elements/ElementMap.h"
#include "board/elements/MapObject.h"
#include "util/SpineDataCache.h"
#include "engine/core/Director.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "engine/media/tmx/TMXObjectGroup.h"

namespace larder {

void PortalElement::readMap(const ElementMap& map) {
    board().events().record({.kind = BoardEventKind::ReadElements, .text = name()});
    portals_.clear();
    refusal_.clear();
    const eng::TMXMapInfo* info = map.info();
    const eng::TMXObjectGroup* group = info ? info->getObjectGroup("portal") : nullptr;
    if (!group) return;
    const int firstGid = info->getFirstGid("portal");
    // Ends by number: local id 0 is an exit (tiles come in from above), any
    // other an entrance (tiles leave below).
    std::map<int, MapLocation> entrances, exits;
    for (const eng::Value& v : group->getObjects()) {
        const MapObject o = MapObject::read(*info, v.asValueMap(), firstGid);
        const int matchId = std::atoi(o.name.c_str());
        const bool exit = o.localId == 0;
        if (!board().isValidLocation(o.cell)) {
            refusal_ = fmt::format("portal {} at {},{} is not on a board cell", matchId, o.cell.x, o.cell.y);
            break;
        }
        std::map<int, MapLocation>& side = exit ? exits : entrances;
        if (!side.emplace(matchId, o.cell).second) {
            refusal_ = fmt::format("two portal {}s numbered {} ({},{} and {},{})", exit ? "exit" : "entrance",
                                   matchId, side[matchId].x, side[matchId].y, o.cell.x, o.cell.y);
            break;
        }
    }
    if (refusal_.empty())
        for (const auto& [id, in] : entrances) {
            auto out = exits.find(id);
            if (out == exits.end()) continue;  // a number without both ends links nothing
            // An exit straight above its own entrance feeds the entrance
            // again and again: the fill would never settle.
            if (out->second.x == in.x && out->second.y <= in.y) {
                refusal_ = fmt::format("portal {}: the exit {},{} stands above its own entrance {},{}", id,
                                       out->second.x, out->second.y, in.x, in.y);
                break;
            }
            addPortal(in, out->second);
        }
    if (!refusal_.empty()) {
        portals_.clear();
        return;
    }
    showPortals();
}

void PortalElement::showPortals() {
    // The skeleton cache belongs to the game's main thread; boards that
    // tools play on worker threads go without pictures.
    if (portals_.empty() || eng::Director::getInstance() != eng::Director::getMainInstance()) return;
    if (!layer_) {
        layer_ = eng::Node::create();
        board().addChild(layer_, 7);
    }
    const float half = TileSizeHalf.y;
    for (const auto& [cell, data] : portals_)
        for (const int kind : {PortalObjectData::kExit, PortalObjectData::kEntrance}) {
            if (!(data.kind & kind)) continue;
            eng::SkeletonAnimation* gate =
                SpineDataCache::getInstance()->createAnimationWithBinary("chuan_song_men.skel", "chuan_song_men.atlas", 1);
            if (!gate) continue;
            eng::Vec2 at = MatchThreeChessBoard::positionForMapLoction(cell);
            // An exit stands on the top edge of its cell, upside down; an
            // entrance on the bottom edge.
            if (kind == PortalObjectData::kExit) {
                at.y += half;
                gate->setScaleY(-1);
            } else {
                at.y -= half;
            }
            gate->setPosition(at);
            gate->setAnimation(0, "animation", true);
            layer_->addChild(gate);
        }
}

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
