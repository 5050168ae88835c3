#include "board/elements/OilElement.h"

#include <cstdint>

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/view/BoardPools.h"
#include "board/MatchThreeRule.h"
#include "board/elements/ElementMap.h"
#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

namespace {
constexpr int kSplashZ = 2;
}  // namespace

void OilElement::readMap(const ElementMap& map) {
    map.forEachCode("ice", [&](const MapLocation& cell, int code) {
        if (code < 52) return;
        addOil(cell);
    });
}

void OilElement::addOil(const MapLocation& cell) {
    if (!MatchThreeChessBoard::isValid(cell) || !oil_.insert(cell).second) return;
    showOil(cell);
}

void OilElement::showOil(const MapLocation& cell) {
    if (auto* pool = board().pools().oil)
        if (eng::Sprite* sprite = pool->getNode()) sprite->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
}

void OilElement::splashOil(const MapLocation& cell) {
    eng::Sprite* sprite = board().pools().oil ? board().pools().oil->getNode() : nullptr;
    if (!sprite) return;
    sprite->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
    BoardPools::SkeletonPool* pool = board().pools().obstacles;
    eng::SkeletonAnimation* splash = pool ? pool->attachNode(&board()) : nullptr;
    if (!splash) return;
    // The oil shows once its splash has played.
    sprite->setVisible(false);
    splash->setLocalZOrder(kSplashZ);
    splash->setPosition(sprite->getPosition());
    splash->setAnimation(0, "you_pu", false);
    const eng::Animation* played = splash->findAnimation("you_pu");
    board().scheduleOnce(
        [pool, splash, sprite](float) {
            pool->detachNode(splash);
            sprite->setVisible(true);
        },
        played ? played->getDuration() : 0.35f, fmt::format("removeEffect{}", reinterpret_cast<std::uintptr_t>(splash)));
}

bool OilElement::inOil(const MapLocation& cell) const {
    if (oil_.count(cell) == 0) return false;
    const MatchThreeTile* tile = board().tileAt(cell);
    return !tile || !(tile->isLocked() || tile->isWooden() || tile->isWater());
}

bool OilElement::inOil(const std::vector<MapLocation>& cells) const {
    for (const MapLocation& l : cells)
        if (inOil(l)) return true;
    return false;
}

bool OilElement::collect(const MapLocation& cell) {
    if (oil_.count(cell) || !board().isValidLocation(cell)) return false;
    if (const MatchThreeTile* tile = board().tileAt(cell); tile && !tile->canShuffle()) return false;
    oil_.insert(cell);
    splashOil(cell);
    if (MatchThreeRule* rule = board().getRule(); rule && rule->decrease(ClearOil)) board().updateTargetNumber(ClearOil);
    return true;
}

void OilElement::spread(const std::vector<MapLocation>& cells) {
    if (oil_.empty() || !inOil(cells)) return;
    for (const MapLocation& l : cells) collect(l);
}

}  // namespace larder
