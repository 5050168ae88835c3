#include "board/elements/FireElement.h"

#include <cstdint>

#include <fmt/format.h>

#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "board/view/BoardPools.h"
#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "board/elements/ElementSnapshot.h"

namespace larder {

namespace {
using T = MatchThreeTile;
constexpr int kCharcoalZ = 8;
}  // namespace

int FireElement::stageAt(const MapLocation& cell) const {
    auto it = fire_.find(cell);
    return it == fire_.end() ? 0 : it->second.stage;
}

const std::map<MapLocation, int> FireElement::cells() const {
    std::map<MapLocation, int> out;
    for (const auto& [cell, f] : fire_) out[cell] = f.stage;
    return out;
}

void FireElement::setFire(const MapLocation& cell, bool on, int stage) {
    if (!MatchThreeChessBoard::isValid(cell)) return;
    if (!on) {
        removeFireAt(cell);
        return;
    }
    auto [it, fresh] = fire_.emplace(cell, Fire{});
    it->second.stage = stage == kBurningOut ? kBurningOut : kBurning;
    if (!fresh || !board().pools().fire) return;
    if (eng::Sprite* sprite = board().pools().fire->getNode()) {
        sprite->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
        sprite->setTag(it->second.stage);
        it->second.sprite = sprite;
    }
}

bool FireElement::addFireAt(const MapLocation& cell) {
    if (!MatchThreeChessBoard::isValid(cell)) return false;
    auto it = fire_.find(cell);
    board().events().record({.kind = BoardEventKind::FireReached, .cell = cell,
                             .value = it == fire_.end() ? kBurning : kBurningOut});
    if (it == fire_.end()) {
        setFire(cell, true, kBurning);
        return false;
    }
    it->second.stage = kBurningOut;
    if (it->second.sprite) it->second.sprite->setTag(kBurningOut);
    T* tile = board().tileAt(cell);
    if (!tile || tile->isSolid() || tile->isWooden()) return false;
    tile->setTileType(T::Charred, 0);
    tile->setVisible(false);
    if (BoardPools::SkeletonPool* pool = board().pools().obstacles) {
        if (eng::SkeletonAnimation* charcoal = pool->attachNode(&board())) {
            charcoal->setLocalZOrder(kCharcoalZ);
            charcoal->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
            charcoal->setAnimation(0, "jiaotan1", false);
            const eng::Animation* played = charcoal->findAnimation("jiaotan1");
            board().scheduleOnce([pool, charcoal](float) { pool->detachNode(charcoal); },
                                 played ? played->getDuration() : 0.5f,
                                 fmt::format("removeCharcoal{}", reinterpret_cast<std::uintptr_t>(charcoal)));
        }
    }
    board().playEffect(sound::kCharred);
    return true;
}

void FireElement::removeFireAt(const MapLocation& cell) {
    auto it = fire_.find(cell);
    if (it == fire_.end()) return;
    if (it->second.sprite && board().pools().fire) board().pools().fire->recycle(it->second.sprite);
    fire_.erase(it);
}

void FireElement::runTurnStep() {
    if (fire_.empty() || board().isComplete()) return;
    std::vector<MapLocation> out;
    for (const auto& [cell, f] : fire_)
        if (f.stage == kBurningOut) out.push_back(cell);
    for (const MapLocation& cell : out) {
        // Charcoal leaves without score or goal; a pepper or a box that
        // stood in the fire stays, only the fire goes.
        if (const T* tile = board().tileAt(cell); tile && tile->getTileType() == T::Charred)
            board().recycleLocation(cell);
        removeFireAt(cell);
    }
}

void FireElement::store(ElementSnapshot& snapshot) const {
    auto& cells = snapshot.cells[name()];
    for (const auto& [cell, f] : fire_) cells[cell] = {f.stage};
}

void FireElement::restore(const ElementSnapshot& snapshot) {
    while (!fire_.empty()) removeFireAt(fire_.begin()->first);
    auto it = snapshot.cells.find(name());
    if (it == snapshot.cells.end()) return;
    for (const auto& [cell, values] : it->second)
        setFire(cell, true, values.empty() ? kBurning : values.front());
}

}  // namespace larder
