/*
 * Decides at once whether a matched group makes tofu, but makes it later, in the action it
 * returns. The check needs the soybeans still standing; the action works from copies of the group
 * and the location.
 */
#include "board/elements/TofuElement.h"

#include "actions/FunctionAction.h"
#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/RandomFactory.h"

namespace larder {

ActionBase* TofuElement::generateTofuTile(const std::vector<MapLocation>& group, const MapLocation& location) {
    // This size test also protects the front() call below from an empty group.
    if (group.size() < 3) return nullptr;
    const MatchThreeTile* first = board().tileAt(group.front());
    if (!first || first->getTileType() != MatchThreeTile::Soybean) return nullptr;
    return FunctionAction::create([this, group, location] {
        MatchThreeChessBoard& b = board();
        MapLocation cell = location;
        // The generator is used only without a given location, and only when the action runs.
        if (cell.isNull()) cell = group[static_cast<std::size_t>(b.getRandom()->randomIndex(static_cast<int>(group.size())))];
        b.events().record({.kind = BoardEventKind::GenerateTofuTile, .cell = cell});
        if (eng::SkeletonAnimation* birth = b.effects().take(b.effects().births)) {
            birth->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
            birth->setAnimation(0, "Shengcheng", false);
        }
        b.generateSpecialTile(cell, MatchThreeTile::Tofu, 0);
        b.playEffect(sound::kTofuMade);
    });
}

}  // namespace larder
