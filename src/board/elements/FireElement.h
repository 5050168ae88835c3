#pragma once
// Burning cells: a fire goal counts only tiles removed on them.
#include <set>

#include "board/elements/BoardElement.h"

namespace larder {

class FireElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "fire"; }
    void store(ElementSnapshot& snapshot) const override;
    void restore(const ElementSnapshot& snapshot) override;
    bool empty() const override { return fire_.empty(); }

    bool burnsAt(const MapLocation& cell) const { return fire_.count(cell) != 0; }
    void setFire(const MapLocation& cell, bool on);

private:
    std::set<MapLocation> fire_;
};

}  // namespace larder
