// Wooden boxes and bamboo: the copies that play their breaks, and bamboo
// growing back in its turn step.
#include <cstdint>

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

void MatchThreeChessBoard::recycleTileAfterAnimation(MatchThreeTile* tile, int tag) {
    if (!tile) return;
    const MatchThreeTile::Attachment* a = tile->getAttachment(tag);
    const eng::Animation* played = a && a->node ? a->node->findAnimation(a->animation) : nullptr;
    if (!played) {
        recycleTile(tile);
        return;
    }
    scheduleOnce([this, tile](float) { recycleTile(tile); }, played->getDuration(),
                 fmt::format("recycleCopy{}", reinterpret_cast<std::uintptr_t>(tile)));
}

void MatchThreeChessBoard::processBambooRecover() {
    if (complete_) return;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (MatchThreeTile* t = grid_[x][y]) t->bambooRecover(round_);
}

}  // namespace larder
