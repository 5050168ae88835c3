// The board's entry points into its elements: each hands the question or the
// hit to the processor of its family (board/elements/).
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/elements/BarrierElement.h"
#include "board/elements/CrabElement.h"
#include "board/elements/FireElement.h"
#include "board/elements/IceElement.h"
#include "board/elements/OilElement.h"
#include "board/elements/PepperExitElement.h"
#include "board/elements/SoupElement.h"
#include "board/elements/TofuElement.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

namespace {
// Every family is added when the board is made; a missing one is a fault of
// the build, not of the level.
template <class E>
E& family(const ElementList& elements) {
    E* e = elements.get<E>();
    if (!e) std::abort();
    return *e;
}
}  // namespace

int MatchThreeChessBoard::getAroundBarriers(const MapLocation& l) const {
    return family<BarrierElement>(elements_).wallsAt(l);
}

void MatchThreeChessBoard::setAroundBarriers(const MapLocation& l, int bits) {
    family<BarrierElement>(elements_).setWalls(l, bits);
}

void MatchThreeChessBoard::getAroundBarriers(const MapLocation& l, bool out[4]) const {
    const std::array<bool, 4> walls = family<BarrierElement>(elements_).grid().getAroundBarriers(l);
    for (std::size_t i = 0; i < 4; ++i) out[i] = walls[i];
}

const BarrierGrid& MatchThreeChessBoard::getBarrierGrid() const { return family<BarrierElement>(elements_).grid(); }

int MatchThreeChessBoard::getBarriersOutside() const { return family<BarrierElement>(elements_).outside(); }

MatchThreeCrab* MatchThreeChessBoard::attachNewCrab(MatchThreeTile* tile, int maxLevel, int level) {
    return family<CrabElement>(elements_).attach(tile, maxLevel, level);
}

void MatchThreeChessBoard::releaseCrab(MatchThreeCrab* crab) { family<CrabElement>(elements_).release(crab); }

void MatchThreeChessBoard::hitCrab(MatchThreeCrab* crab) { family<CrabElement>(elements_).hit(crab); }

std::vector<MatchThreeCrab*> MatchThreeChessBoard::getCrabs() const { return family<CrabElement>(elements_).crabs(); }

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

bool MatchThreeChessBoard::barrierBetween(const MapLocation& a, const MapLocation& b) const {
    return elements_.blocksPassage(a, b);
}

// Whether the cells of the two diagonal's corner exist is not asked: a
// hole passes like an open cell.
bool MatchThreeChessBoard::isConnect(const MapLocation& a, const MapLocation& b) const {
    const int dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0) return true;
    if (std::abs(dx) + std::abs(dy) == 1) return !barrierBetween(a, b);
    if (std::abs(dx) == 1 && std::abs(dy) == 1) {
        const MapLocation c1{b.x, a.y}, c2{a.x, b.y};
        return (!barrierBetween(a, c1) && !barrierBetween(c1, b)) || (!barrierBetween(a, c2) && !barrierBetween(c2, b));
    }
    return false;
}

const PortalObjectData* MatchThreeChessBoard::hasPortalAt(const MapLocation& l) const {
    return family<PortalElement>(elements_).portalAt(l);
}

void MatchThreeChessBoard::addPortal(const MapLocation& entrance, const MapLocation& exit) {
    family<PortalElement>(elements_).addPortal(entrance, exit);
}

int MatchThreeChessBoard::getIceLevel(const MapLocation& l) const { return family<IceElement>(elements_).levelAt(l); }

void MatchThreeChessBoard::setIceLevel(const MapLocation& l, int level) {
    family<IceElement>(elements_).setLevel(l, level);
}

void MatchThreeChessBoard::demoteIce(const MapLocation& l) {
    family<IceElement>(elements_).takeHit(l, HitKind::Eliminated);
}

bool MatchThreeChessBoard::inOil(const MapLocation& l) const { return family<OilElement>(elements_).inOil(l); }
void MatchThreeChessBoard::addOil(const MapLocation& l) { family<OilElement>(elements_).addOil(l); }
bool MatchThreeChessBoard::hasOil() const { return !family<OilElement>(elements_).empty(); }
void MatchThreeChessBoard::collectOil(const MapLocation& l) { family<OilElement>(elements_).collect(l); }

void MatchThreeChessBoard::collectOils(const std::vector<MapLocation>& ls) { family<OilElement>(elements_).spread(ls); }

bool MatchThreeChessBoard::hasFireAt(const MapLocation& l) const {
    return family<FireElement>(elements_).burnsAt(l);
}

void MatchThreeChessBoard::setFireAt(const MapLocation& l, bool on) { family<FireElement>(elements_).setFire(l, on); }

int MatchThreeChessBoard::getSoupRows() const { return family<SoupElement>(elements_).rows(); }
void MatchThreeChessBoard::setSoupRows(int rows) { family<SoupElement>(elements_).setRows(rows); }
bool MatchThreeChessBoard::inSoup(const MapLocation& l) const { return family<SoupElement>(elements_).inSoup(l); }

const std::vector<MapLocation>& MatchThreeChessBoard::getPepperExits() const {
    return family<PepperExitElement>(elements_).exits();
}

bool MatchThreeChessBoard::isPepperExit(const MapLocation& l) const {
    return family<PepperExitElement>(elements_).isExit(l);
}

void MatchThreeChessBoard::generateTofuTile(const std::vector<MapLocation>& group, const MapLocation& location) {
    family<TofuElement>(elements_).groupRemoved(group, location);
}

}  // namespace larder
