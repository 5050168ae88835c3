// The board's entry points into its elements: each hands the question or the
// hit to the processor of its family (board/elements/).
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/elements/BarrierElement.h"
#include "board/elements/CrabElement.h"
#include "board/elements/FireElement.h"
#include "board/elements/FlamerElement.h"
#include "board/elements/IceElement.h"
#include "board/elements/OilElement.h"
#include "board/elements/PepperExitElement.h"
#include "board/elements/ShrimpElement.h"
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

// Gives the walls of the cell as one int, the same type setAroundBarriers takes; the overload with
// an array gives them as four flags instead.
int MatchThreeChessBoard::getAroundBarriers(const MapLocation& l) const {
    return family<BarrierElement>(elements_).wallsAt(l);
}

void MatchThreeChessBoard::setAroundBarriers(const MapLocation& l, int bits) {
    family<BarrierElement>(elements_).setWalls(l, bits);
}

// The caller provides room for four flags, and all four are written whatever the cell holds. Their
// order is that of the grid's own array, copied index by index.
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

// Puts off the recycling of a tile until the animation on its attachment `tag` has had time to
// play. Without an attachment, a node on it or an animation of the stored name there is nothing to
// wait for, and the tile is recycled at once.
void MatchThreeChessBoard::recycleTileAfterAnimation(MatchThreeTile* tile, int tag) {
    if (!tile) return;
    const MatchThreeTile::Attachment* a = tile->getAttachment(tag);
    const eng::Animation* played = a && a->node ? a->node->findAnimation(a->animation) : nullptr;
    if (!played) {
        recycleTile(tile);
        return;
    }
    // The callback holds the bare pointer, so the tile must stay allocated and must not be
    // recycled elsewhere until the timer fires. The tile's address is part of the timer's name, so
    // that two tiles waiting at the same time have separate timers.
    scheduleOnce([this, tile](float) { recycleTile(tile); }, played->getDuration(),
                 fmt::format("recycleCopy{}", reinterpret_cast<std::uintptr_t>(tile)));
}

// Column by column, top to bottom.
std::vector<MapLocation> MatchThreeChessBoard::getHarmfulLocations(bool ordinary, bool obstacles) const {
    // A cell may stand in the list several times: obstacles are entered once per point of weight,
    // so a uniform draw from the list favours the tougher cells. For a locked tile with a crab,
    // lock level 2 and tile level 0 on ice of level 1, the weight is 1 + 2 + 0 + 1 = 4, which
    // makes four entries.
    std::vector<MapLocation> out;
    for (int x = 0; x < BoardGrid::kColumns; ++x)
        for (int y = 0; y < BoardGrid::kRows; ++y) {
            const MapLocation l{x, y};
            const MatchThreeTile* t = grid_.cells()[x][y];
            int weight = 0;
            // This test comes before the one for ordinary tiles, so a locked tile is weighed as an
            // obstacle and is not listed as ordinary too. A crab adds weight only on a tile of
            // these four kinds.
            if (t && (t->isLocked() || t->isWooden() || t->isWater() || t->isBamboo())) {
                weight = (t->hasCrab() ? 1 : 0) + t->getLockLevel() + t->getTileLevel() + (t->isWater() ? 1 : 0);
            } else if (t && ordinary && t->isOrdinaryTileBase()) {
                // An ordinary tile is entered once here, whatever `obstacles` says. If it lies on
                // ice of level 2 and obstacles are wanted, the ice adds two more entries, three in
                // all.
                out.push_back(l);
            }
            // Ice is counted outside the branches above, so a cell without a tile still enters the
            // list when it is frozen.
            weight += getIceLevel(l);
            if (obstacles)
                for (int i = 0; i < weight; ++i) out.push_back(l);
        }
    return out;
}

// Asks the whole element list, not just the barrier family, so another family that blocks passage
// has its say here as well.
bool MatchThreeChessBoard::barrierBetween(const MapLocation& a, const MapLocation& b) const {
    return elements_.blocksPassage(a, b);
}

// Whether the cells of the two diagonal's corner exist is not asked: a
// hole passes like an open cell.
bool MatchThreeChessBoard::isConnect(const MapLocation& a, const MapLocation& b) const {
    const int dx = b.x - a.x, dy = b.y - a.y;
    // A cell is connected to itself, and no barrier is asked about.
    if (dx == 0 && dy == 0) return true;
    if (std::abs(dx) + std::abs(dy) == 1) return !barrierBetween(a, b);
    if (std::abs(dx) == 1 && std::abs(dy) == 1) {
        // A diagonal step needs one of the two ways round the corner open in both its halves. From
        // (2,3) to (3,4) the corners are c1 = (3,3) and c2 = (2,4). A wall between (2,3) and (3,3)
        // closes the first way, but the step still passes through (2,4) if both halves there are
        // open.
        const MapLocation c1{b.x, a.y}, c2{a.x, b.y};
        return (!barrierBetween(a, c1) && !barrierBetween(c1, b)) || (!barrierBetween(a, c2) && !barrierBetween(c2, b));
    }
    // Cells further apart than one step are not connected, even with nothing between them; no path
    // is searched.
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

// Ice takes its hit as an elimination, the same kind whether a tile was removed above it or the
// cell was empty.
void MatchThreeChessBoard::demoteIce(const MapLocation& l) {
    family<IceElement>(elements_).takeHit(l, HitKind::Eliminated);
}

bool MatchThreeChessBoard::inOil(const MapLocation& l) const { return family<OilElement>(elements_).inOil(l); }
void MatchThreeChessBoard::addOil(const MapLocation& l) { family<OilElement>(elements_).addOil(l); }
bool MatchThreeChessBoard::hasOil() const { return !family<OilElement>(elements_).empty(); }
void MatchThreeChessBoard::collectOil(const MapLocation& l) { family<OilElement>(elements_).collect(l); }

// Hands over the whole group in one call, whereas collectOil deals with a single cell.
void MatchThreeChessBoard::collectOils(const std::vector<MapLocation>& ls) { family<OilElement>(elements_).spread(ls); }

bool MatchThreeChessBoard::hasFireAt(const MapLocation& l) const {
    return family<FireElement>(elements_).burnsAt(l);
}

void MatchThreeChessBoard::setFireAt(const MapLocation& l, bool on) { family<FireElement>(elements_).setFire(l, on); }
bool MatchThreeChessBoard::addFireAt(const MapLocation& l) { return family<FireElement>(elements_).addFireAt(l); }
void MatchThreeChessBoard::removeFireAt(const MapLocation& l) { family<FireElement>(elements_).removeFireAt(l); }
void MatchThreeChessBoard::decFlamerColdDown() { family<FlamerElement>(elements_).decFlamerColdDown(); }
bool MatchThreeChessBoard::hasFirstRoundFlamer() const { return family<FlamerElement>(elements_).hasFirstRoundFlamer(); }

// A water jet counts as water, so a board whose water tiles are all gone still answers true while
// a jet stands.
bool MatchThreeChessBoard::hasWater() const {
    for (const auto& column : getGrid())
        for (const MatchThreeTile* t : column)
            if (t && (t->isWater() || t->isWaterJet())) return true;
    return false;
}

bool MatchThreeChessBoard::canWaterPervade(int ordinaryTiles) const {
    // The comparison is strict. With 5 colours the bound is 2 * 5 + 1 = 11, so 11 ordinary tiles
    // are too few and 12 are enough.
    return ordinaryTiles > 2 * static_cast<int>(colors_.size()) + 1;
}

int MatchThreeChessBoard::getSoupRows() const { return family<SoupElement>(elements_).rows(); }
void MatchThreeChessBoard::setSoupRows(int rows) { family<SoupElement>(elements_).setRows(rows); }
bool MatchThreeChessBoard::inSoup(const MapLocation& l) const { return family<SoupElement>(elements_).inSoup(l); }

const std::vector<MapLocation>& MatchThreeChessBoard::getPepperExits() const {
    return family<PepperExitElement>(elements_).exits();
}

bool MatchThreeChessBoard::isPepperExit(const MapLocation& l) const {
    return family<PepperExitElement>(elements_).isExit(l);
}

ActionBase* MatchThreeChessBoard::generateTofuTile(const std::vector<MapLocation>& group, const MapLocation& location) {
    return family<TofuElement>(elements_).generateTofuTile(group, location);
}

void MatchThreeChessBoard::collectSoup() { family<SoupElement>(elements_).collectSoup(); }

void MatchThreeChessBoard::collectPepper(MatchThreeTile* pepper, const MapLocation& l) {
    family<PepperExitElement>(elements_).collectPepper(pepper, l);
}

void MatchThreeChessBoard::chargeShrimpInjector(MatchThreeTile* injector) {
    family<ShrimpElement>(elements_).charge(injector);
}

void MatchThreeChessBoard::shrimpInjectorSpawn(const MapLocation& l) {
    family<ShrimpElement>(elements_).shrimpInjectorSpawn(l);
}

void MatchThreeChessBoard::getCanShrimpJumpLocations(std::vector<MapLocation>& out, int column, int row) const {
    family<ShrimpElement>(elements_).getCanShrimpJumpLocations(out, column, row);
}

}  // namespace larder
