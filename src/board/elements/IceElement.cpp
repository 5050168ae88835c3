/*
 * Keeps the ice level of the cells in ice_ and their pictures in sprites_. Changes from the map,
 * from hits and from restores all go through setLevel, which keeps the two in step. takeHit lowers
 * the level by one, plays the crack and reports to the rule once the ice is gone.
 */
#include "board/elements/IceElement.h"

#include <cstdint>

#include <fmt/format.h>

#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/elements/ElementMap.h"
#include "board/elements/ElementSnapshot.h"
#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

namespace {
constexpr int kIceBreakZ = 9;
}

void IceElement::readMap(const ElementMap& map) {
    int cells = 0;
    map.forEachCode("ice", [&](const MapLocation& cell, int code) {
        if (code >= 1 && code <= 51 && code - 8 > 0) {
            setLevel(cell, code - 8);
            ++cells;
        }
    });
    // Set even when no ice was found, so the goal's number is then 0.
    if (MatchThreeRule* rule = board().getRule()) rule->setNumber(ClearIce, cells);
}

int IceElement::levelAt(const MapLocation& cell) const {
    if (ice_.empty()) return 0;
    auto it = ice_.find(cell);
    return it == ice_.end() ? 0 : it->second;
}

void IceElement::setLevel(const MapLocation& cell, int level) {
    if (!MatchThreeChessBoard::isValid(cell)) return;
    if (level <= 0)
        ice_.erase(cell);
    else
        ice_[cell] = level;
    auto sprite = sprites_.find(cell);
    if (level <= 0) {
        // The sprite is hidden but stays in sprites_, so ice that comes back through restore
        // reuses it instead of adding a second one.
        if (sprite != sprites_.end()) sprite->second->setVisible(false);
        return;
    }
    const std::string frame = fmt::format("ice{}.png", level);
    if (sprite != sprites_.end()) {
        sprite->second->setSpriteFrame(frame);
        sprite->second->setVisible(true);
        return;
    }
    // An undrawn board (bots, replays) keeps the levels only.
    eng::Node* layer = board().isShown() ? board().getIceLayer() : nullptr;
    if (!layer) return;
    if (eng::Sprite* made = eng::Sprite::createWithSpriteFrameName(frame)) {
        made->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
        layer->addChild(made);
        sprites_[cell] = made;
    }
}

bool IceElement::takeHit(const MapLocation& cell, HitKind kind) {
    if (kind != HitKind::Eliminated) return false;
    MatchThreeRule* rule = board().getRule();
    // Without an ice goal the hit is not taken and the level stays.
    if (!rule || rule->getTargetIndex(ClearIce) < 0) return false;
    const int old = levelAt(cell);
    if (old < 1) return false;
    const int level = old < 2 ? 0 : old - 1;
    setLevel(cell, level);
    const eng::Vec2 point = MatchThreeChessBoard::positionForMapLoction(cell);
    if (BoardPools::SkeletonPool* pool = board().pools().obstacles) {
        if (eng::SkeletonAnimation* crack = pool->attachNode(&board())) {
            crack->setLocalZOrder(kIceBreakZ);
            crack->setPosition(point);
            // Named after the level before the hit: ice going from 2 to 1 plays "bing_2_kai" while
            // the sprite below already shows "ice1.png".
            const std::string name = fmt::format("bing_{}_kai", old);
            crack->setAnimation(0, name, false);
            const eng::Animation* played = crack->findAnimation(name);
            // The crack returns to its pool when the animation ends, or after 0.01 seconds if the
            // skeleton has no animation of that name.
            board().scheduleOnce([pool, crack](float) { pool->detachNode(crack); },
                                 played ? played->getDuration() : 0.01f,
                                 fmt::format("iceBreak{}", reinterpret_cast<std::uintptr_t>(crack)));
        }
    }
    if (level > 0) {
        board().playEffect(sound::kIceDemoted);
        return true;
    }
    // The flight to the goal starts only if the rule accepted the decrease; the hit counts as
    // taken either way.
    if (rule->decrease(ClearIce)) board().delayRunCollectTargetTileAction(ClearIce, point);
    return true;
}

void IceElement::store(ElementSnapshot& snapshot) const {
    auto& cells = snapshot.cells[name()];
    for (const auto& [cell, level] : ice_) cells[cell] = {level};
}

void IceElement::restore(const ElementSnapshot& snapshot) {
    // Through setLevel, so that the pictures follow.
    const std::map<MapLocation, int> now = ice_;
    // Loops over a copy, because setLevel with 0 erases from ice_ and would invalidate the
    // iterator of a loop over it.
    for (const auto& entry : now) setLevel(entry.first, 0);
    auto it = snapshot.cells.find(name());
    if (it == snapshot.cells.end()) return;
    for (const auto& [cell, values] : it->second)
        if (!values.empty()) setLevel(cell, values[0]);
}

}  // namespace larder
