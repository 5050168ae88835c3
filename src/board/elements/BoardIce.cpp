// Ice under the cells: it loses a level each time what stands on it is
// eliminated (or an elimination reaches the cell while it is empty), and
// counts for the ice goal when it is gone. A level without an ice goal
// never touches its ice.
#include <cstdint>

#include <fmt/format.h>

#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

namespace {
constexpr int kIceBreakZ = 9;
}

int MatchThreeChessBoard::getIceLevel(const MapLocation& l) const {
    auto it = ice_.find(l);
    return it == ice_.end() ? 0 : it->second;
}

void MatchThreeChessBoard::setIceLevel(const MapLocation& l, int level) {
    if (!isValid(l)) return;
    if (level <= 0)
        ice_.erase(l);
    else
        ice_[l] = level;
    auto sprite = iceSprites_.find(l);
    if (level <= 0) {
        if (sprite != iceSprites_.end()) sprite->second->setVisible(false);
        return;
    }
    const std::string frame = fmt::format("ice{}.png", level);
    if (sprite != iceSprites_.end()) {
        sprite->second->setSpriteFrame(frame);
        sprite->second->setVisible(true);
        return;
    }
    if (!iceLayer_) return;
    if (eng::Sprite* made = eng::Sprite::createWithSpriteFrameName(frame)) {
        made->setPosition(positionForMapLoction(l));
        iceLayer_->addChild(made);
        iceSprites_[l] = made;
    }
}

void MatchThreeChessBoard::demoteIce(const MapLocation& l) {
    if (!rule_ || rule_->getTargetIndex(ClearIce) < 0 || !hasIceAt(l)) return;
    const int old = getIceLevel(l);
    const int level = old < 2 ? 0 : old - 1;
    setIceLevel(l, level);
    if (BoardPools::SkeletonPool* pool = view_.pools.obstacles) {
        if (eng::SkeletonAnimation* crack = pool->attachNode(this)) {
            crack->setLocalZOrder(kIceBreakZ);
            crack->setPosition(positionForMapLoction(l));
            const std::string name = fmt::format("bing_{}_kai", old);
            crack->setAnimation(0, name, false);
            const eng::Animation* played = crack->findAnimation(name);
            scheduleOnce([pool, crack](float) { pool->detachNode(crack); }, played ? played->getDuration() : 0.01f,
                         fmt::format("iceBreak{}", reinterpret_cast<std::uintptr_t>(crack)));
        }
    }
    if (level > 0) {
        playEffect(sound::kIceDemoted);
        return;
    }
    if (rule_->decrease(ClearIce)) delayRunCollectTargetTileAction(ClearIce, positionForMapLoction(l));
}

}  // namespace larder
