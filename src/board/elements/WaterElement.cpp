/*
 * Floods ordinary tiles in two separate turn steps. The water step lets each connected group that
 * contains a jet grow by one cell, and the jet step lets each jet wet one direct neighbour. Both
 * count the ordinary tiles first, lower the count with each flooded tile and stop as soon as the
 * board no longer allows water to spread. Choices come from the board's generator, and a step that
 * flooded something puts one wait on the action list.
 */
#include "board/elements/WaterElement.h"

#include <algorithm>
#include <set>

#include "actions/ActionList.h"
#include "actions/WaitAction.h"
#include "board/MatchThreeChessBoard.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
using T = MatchThreeTile;
// How long the flood takes to show; the turn's next sync waits for it.
constexpr float kWrapSeconds = 0.4f;

bool isWaterCell(const T* t) { return t && (t->isWater() || t->isWaterJet()); }

template <class V>
void shuffleEntries(std::vector<V>& v, MatchThreeChessBoard& board) {
    RandomFactory* random = board.getRandom();
    if (!random) return;
    // Each entry from the second on swaps with a random place up to its own. Three entries take
    // two draws, the first from 2 places and the second from 3. Without a generator the order
    // stays as it was.
    for (std::size_t k = 1; k < v.size(); ++k)
        std::swap(v[k], v[static_cast<std::size_t>(random->randomIndex(static_cast<int>(k) + 1))]);
}

void waitForWraps(MatchThreeChessBoard& board) {
    if (ActionList* list = board.getActionList()) list->pushFront(WaitAction::create(kWrapSeconds));
}
}  // namespace

void WaterElement::shuffle(std::vector<MapLocation>& cells, MatchThreeChessBoard& board) { shuffleEntries(cells, board); }
void WaterElement::shuffle(std::vector<int>& dirs, MatchThreeChessBoard& board) { shuffleEntries(dirs, board); }

int WaterElement::ordinaryTiles(const MatchThreeChessBoard& board) {
    int n = 0;
    for (const auto& column : board.getGrid())
        for (const T* t : column) n += t && t->isOrdinaryTileBase() ? 1 : 0;
    return n;
}

// Finds the connected areas of water and jets, and counts the ordinary tiles in the same pass over
// the grid. Jets join areas together but are kept out of the water list.
std::vector<WaterElement::Group> WaterElement::groups(int& ordinaryTiles) const {
    std::vector<Group> out;
    ordinaryTiles = 0;
    bool numbered[MatchThreeChessBoard::kColumns][MatchThreeChessBoard::kRows]{};
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y) {
            const T* t = board().tileAt({x, y});
            if (!isWaterCell(t)) {
                ordinaryTiles += t && t->isOrdinaryTileBase() ? 1 : 0;
                continue;
            }
            // The whole area was numbered when its first cell was met, so it is not collected
            // again from its other cells.
            if (numbered[x][y]) continue;
            std::vector<MapLocation> cells;
            board().collectNeighbouringTiles(cells, {x, y}, isWaterCell);
            Group g;
            for (const MapLocation& c : cells) {
                numbered[c.x][c.y] = true;
                if (board().tileAt(c)->isWaterJet())
                    g.hasJet = true;
                else
                    g.water.push_back(c);
            }
            out.push_back(std::move(g));
        }
    return out;
}

void WaterElement::runTurnStep() {
    if (board().isComplete() || !board().hasWater()) return;
    int n = 0;
    std::vector<Group> all = groups(n);
    if (!board().canWaterPervade(n)) return;
    std::set<MapLocation> inGroups;
    // Takes in the water of groups without a jet as well, although those do not grow.
    for (const Group& g : all) inGroups.insert(g.water.begin(), g.water.end());
    bool any = false;
    for (Group& g : all) {
        // A group without a jet is still water. A jet with no water beside it passes this test,
        // but has no cells to grow from and is skipped below.
        if (!g.hasJet) continue;
        // A set, so that a cell touching two water cells of the group is entered once and has no
        // better chance in the draw.
        std::set<MapLocation> around;
        for (const MapLocation& w : g.water)
            for (int d = 0; d < 4; ++d) {
                const MapLocation c = getNeighbouringLocation(w, d);
                const T* t = board().tileAt(c);
                if (c.isNull() || inGroups.count(c) || !t || !t->isOrdinaryTileBase()) continue;
                around.insert(c);
            }
        if (around.empty()) continue;
        // The board's order is row by row; the draw then picks one.
        std::vector<MapLocation> candidates(around.begin(), around.end());
        shuffle(candidates, board());
        const MapLocation chosen = candidates.front();
        int from = -1;
        // Takes the first neighbour in direction order that is water, so the flow may start from a
        // cell of another group.
        for (int d = 0; d < 4 && from < 0; ++d)
            if (const T* t = board().tileAt(getNeighbouringLocation(chosen, d)); t && t->isWater()) from = d;
        // The water flows from that neighbour into the cell.
        const int direction = from < 0 ? 0 : getNegativeDirection(from);
        board().tileAt(chosen)->waterWrap(direction, false);
        board().events().record({.kind = BoardEventKind::WaterWrap, .cell = chosen, .value = direction});
        // Marks the cell as wet for the groups still to come, so that two groups cannot choose it
        // in one step.
        inGroups.insert(chosen);
        g.water.push_back(chosen);
        any = true;
        // The count is kept by hand instead of scanning the grid again: 20 ordinary tiles become
        // 19 after the first flood, and 19 is what the board is asked about.
        if (!board().canWaterPervade(--n)) break;
    }
    if (any) waitForWraps(board());
}

void WaterJetElement::runTurnStep() {
    if (board().isComplete()) return;
    int n = WaterElement::ordinaryTiles(board());
    if (!board().canWaterPervade(n)) return;
    bool any = false;
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y) {
            T* jet = board().tileAt({x, y});
            if (!jet || !jet->isWaterJet()) continue;
            std::vector<int> dirs;
            // The fixed order matters, because it is what the shuffle starts from: another order
            // would give other results from the same random numbers.
            for (const int d : {DirUp, DirLeft, DirDown, DirRight})
                if (const T* t = board().tileAt(getNeighbouringLocation({x, y}, d)); t && t->isOrdinaryTileBase())
                    dirs.push_back(d);
            if (dirs.empty()) continue;
            WaterElement::shuffle(dirs, board());
            const int d = dirs.front();
            jet->playAttachment(T::TagWaterJet, "pentou_zhuan", "pentou_ting");
            const MapLocation target = getNeighbouringLocation({x, y}, d);
            // The true flag marks water that comes from a jet; the water step passes false. The
            // direction runs from the jet to the target, so it needs no reversing here.
            board().tileAt(target)->waterWrap(d, true);
            board().events().record({.kind = BoardEventKind::WaterWrap, .cell = target, .value = d, .value2 = 1});
            any = true;
            if (!board().canWaterPervade(--n)) {
                // This return skips the wait at the end of the method, so it has to queue its own.
                waitForWraps(board());
                return;
            }
        }
    if (any) waitForWraps(board());
}

}  // namespace larder
