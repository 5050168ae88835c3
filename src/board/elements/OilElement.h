#pragma once
// Oil on cells: it spreads to every cell of an elimination that touches
// oil, and each newly covered cell counts for the oil goal. A cell whose
// tile is locked, a wooden block or water holds its oil back.
#include <map>
#include <set>
#include <vector>

#include "board/elements/BoardElement.h"

namespace eng {
class Sprite;
}

namespace larder {

class OilElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "oil"; }
    void store(ElementSnapshot& snapshot) const override;
    void restore(const ElementSnapshot& snapshot) override;
    // Codes from 52 on of the "ice" layer.
    void readMap(const ElementMap& map) override;
    bool empty() const override { return oil_.empty(); }

    // The cell is oiled and its tile (if any) lets the oil act: neither
    // locked, a wooden block nor water.
    bool inOil(const MapLocation& cell) const;
    bool inOil(const std::vector<MapLocation>& cells) const;
    // Whether the cell is covered at all.
    bool covers(const MapLocation& cell) const { return oil_.count(cell) != 0; }
    void addOil(const MapLocation& cell);
    // Covers the cell with oil and counts it for the goal; nothing for a
    // cell already covered, a hole, or a tile that cannot move (locked,
    // wooden, a pepper, ...). True when the cell was newly covered.
    bool collect(const MapLocation& cell);
    // An elimination over the cells: when one of them is in oil, all of them
    // are covered.
    void spread(const std::vector<MapLocation>& cells);

private:
    void showOil(const MapLocation& cell);
    // Gives the cell's picture back to its pool.
    void hideOil(const MapLocation& cell);

    std::set<MapLocation> oil_;
    // The picture over each covered cell (none without the pool: headless
    // boards draw nothing), so that a restore can take them back.
    std::map<MapLocation, eng::Sprite*> sprites_;
};

}  // namespace larder
