#pragma once
// Walls on the edges between cells. The grid has one more column and row
// than the board so that the right and bottom borders have entries:
// [x][y][Horizontal] is the wall on the top edge of cell (x, y), between
// (x, y - 1) and (x, y); [x][y][Vertical] the wall on its left edge, between
// (x - 1, y) and (x, y). Walls stop tiles from passing (swaps, falls,
// slides; the board's isConnect); they do not stop matches, and nothing
// ever breaks them.
#include <array>
#include <string>
#include <vector>

#include "board/MapLocation.h"
#include "engine/core/Value.h"

namespace larder {

enum BarrierDirection : int { BarrierHorizontal = 0, BarrierVertical = 1 };

// One wall object of the map's "barriers" group, in whole cells.
struct BarrierObjectData {
    int kind = 1;  // every wall of a map is of kind 1; the object's name does not choose it
    int x = 0, y = 0;
    int width = 0, height = 0;
    BarrierDirection direction = BarrierVertical;
    // Edges the run lays: max(width, height); 0 or less lays none.
    int segments() const { return width > height ? width : height; }
};

// One laid edge.
struct BarrierSegment {
    int kind = 1;
    MapLocation location;  // the cell whose top or left edge it is
    BarrierDirection direction = BarrierVertical;
};

class BarrierGrid {
public:
    static constexpr int kSize = 10;

    // Reads one polyline object: "x" and "y" as the map reader gives them
    // (pixels, y from the bottom of the map) and "polylinePoints" (the
    // reader's offsets, whose y grows upwards; the run's rows are counted
    // on the file's downward offsets). `mapRows` is the map height in
    // cells. False, with `data` untouched, when the object has no points.
    static bool parse(const eng::ValueMap& object, int mapRows, float tileWidth, float tileHeight,
                      BarrierObjectData& data);

    void clear();
    // Lays the run's edges one by one. An edge outside columns and rows
    // 0..9 is not laid; the result counts those.
    int lay(const BarrierObjectData& data);
    bool has(int x, int y, BarrierDirection d) const;
    void set(int x, int y, BarrierDirection d, bool wall);
    // Every laid edge, column by column, row by row, horizontal first.
    std::vector<BarrierSegment> segments() const;
    bool empty() const { return count_ == 0; }

    // The walls around a cell: top, left, bottom, right. A cell outside
    // the board has none.
    std::array<bool, 4> getAroundBarriers(const MapLocation& l) const;
    // The wall between two orthogonal neighbours (false for other pairs).
    bool wallBetween(const MapLocation& a, const MapLocation& b) const;

private:
    bool inGrid(int x, int y) const { return x >= 0 && x < kSize && y >= 0 && y < kSize; }

    bool walls_[kSize][kSize][2]{};
    int count_ = 0;
};

}  // namespace larder
