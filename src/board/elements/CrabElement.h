#pragma once
// Crabs riding on tiles: placed by the "lock" layer (49 small, 50 big) on
// cells that hold a tile, hit through their tiles, healing and walking in
// the crab step. The grid always holds where a crab is; its skeleton
// follows (it walks over from the cell it left).
#include <memory>
#include <vector>

#include "board/elements/BoardElement.h"
#include "board/elements/MatchThreeCrab.h"

namespace eng {
class SkeletonAnimation;
class TrackEntry;
}  // namespace eng

namespace larder {

class MatchThreeTile;

class CrabElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "crab"; }
    void store(ElementSnapshot& snapshot) const override;
    void restore(const ElementSnapshot& snapshot) override;
    void readMap(const ElementMap& map) override;
    bool locksTile(const MapLocation& cell) const override;
    bool empty() const override { return crabs_.empty(); }
    ElementStep turnStep() const override { return ElementStep::Crabs; }
    // Nothing once the level is complete. Otherwise the wounded crabs that
    // were left alone for two rounds heal (then a 0.5 s wait), and every
    // crab walks one cell: in passes (at most one per crab) over the crabs
    // not yet moved, each shuffles the direction order (k = 1..3: swap
    // entry k with entry randomIndex(k + 1) of the board's generator) and
    // takes the first neighbour that is not occupied and holds a tile that
    // can be shuffled. A crab moves at once, so a later crab of the step
    // may take the cell it left. The walks take 0.3 s, waited for.
    void runTurnStep() override;

    MatchThreeCrab* attach(MatchThreeTile* tile, int maxLevel, int level);
    void release(MatchThreeCrab* crab);
    // A level less, or at the last level its death (animation, sound 49).
    void hit(MatchThreeCrab* crab);
    // Takes the crab over to the tile at once; its skeleton walks there
    // after `delay` seconds (sound 48).
    void move(MatchThreeCrab* crab, MatchThreeTile* to, float delay);
    std::vector<MatchThreeCrab*> crabs() const;

private:
    void kill(MatchThreeCrab* crab);
    // The idle loop for the crab's size and wounds.
    void showIdle(MatchThreeTile* tile);
    void listenIdle(MatchThreeTile* tile, eng::SkeletonAnimation* node, eng::TrackEntry* entry);
    MapLocation cellOf(const MatchThreeTile* tile) const;

    std::vector<std::unique_ptr<MatchThreeCrab>> crabs_;
};

}  // namespace larder
