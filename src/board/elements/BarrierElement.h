#pragma once
// Barriers: walls on the edges between cells, read from the map's
// "barriers" polylines. Tiles do not swap, fall or slide across a wall;
// lines across a wall still match, and nothing breaks a wall.
#include "board/elements/BarrierGrid.h"
#include "board/elements/BoardElement.h"

namespace eng {
class Node;
}

namespace larder {

class BarrierElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "barrier"; }
    // Every polyline lays its edges (kind 1, whatever its name); edges
    // outside the grid are dropped and counted; each laid edge gets the
    // barrier table's picture for its direction.
    void readMap(const ElementMap& map) override;
    // Orthogonal neighbours with a wall between them.
    bool blocksPassage(const MapLocation& from, const MapLocation& to) const override;
    bool empty() const override { return grid_.empty(); }

    // Bits 1 << direction of the cell's walls (0 top, 1 bottom, 2 left, 3 right).
    int wallsAt(const MapLocation& cell) const;
    void setWalls(const MapLocation& cell, int bits);
    // One edge of the grid ([x][y] top or left edge of cell (x, y)).
    void setWall(int x, int y, BarrierDirection d, bool wall);
    const BarrierGrid& grid() const { return grid_; }
    int outside() const { return outside_; }

private:
    void draw();

    BarrierGrid grid_;
    int outside_ = 0;
    eng::Node* layer_ = nullptr;
};

}  // namespace larder
