#pragma once
// Oil on cells: a lightning that touches oil carries it away, and each
// collected cell counts for the oil goal.
#include <set>

#include "board/elements/BoardElement.h"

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

    bool inOil(const MapLocation& cell) const { return oil_.count(cell) != 0; }
    void addOil(const MapLocation& cell) { oil_.insert(cell); }
    // Takes the oil off the cell; counts it for the goal.
    void collect(const MapLocation& cell);

private:
    std::set<MapLocation> oil_;
};

}  // namespace larder
