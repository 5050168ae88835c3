/*
 * Turns map polylines into runs of cell edges, stores the edges as flags and answers which walls
 * surround a cell or part two neighbours. parse fills the run that lay then walks edge by edge. An
 * edge is stored once, as the top or left of a cell, so a cell's bottom and right walls are read
 * from the next row and column.
 */
#include "board/elements/BarrierGrid.h"

namespace larder {

bool BarrierGrid::parse(const eng::ValueMap& object, int mapRows, float tileWidth, float tileHeight,
                        BarrierObjectData& data) {
    const eng::Value& pointsValue = eng::valueAt(object, "polylinePoints");
    if (pointsValue.getType() != eng::Value::Type::Vector || tileWidth <= 0 || tileHeight <= 0) return false;
    const eng::ValueVector& points = pointsValue.asValueVector();
    if (points.empty()) return false;
    float minX = 10000, minY = 10000, maxX = -10000, maxY = -10000;
    for (const eng::Value& p : points) {
        if (p.getType() != eng::Value::Type::Map) continue;
        const float px = static_cast<float>(eng::valueAt(p.asValueMap(), "x").asInt());
        // Back to the file's downward offsets.
        const float py = static_cast<float>(-eng::valueAt(p.asValueMap(), "y").asInt());
        if (px < minX) minX = px;
        if (px > maxX) maxX = px;
        if (py < minY) minY = py;
        if (py > maxY) maxY = py;
    }
    // With no map-typed point the bounds keep their starting values, 10000 above -10000, and the
    // object is refused before data is written.
    if (minX > maxX) return false;
    const float objX = eng::valueAt(object, "x").asFloat();
    const float objY = eng::valueAt(object, "y").asFloat();
    data.kind = 1;
    // Points at x 0 and 240 with 80-pixel tiles give width 3; a fraction of a tile is cut off.
    data.width = static_cast<int>((maxX - minX) / tileWidth);
    data.height = static_cast<int>((maxY - minY) / tileHeight);
    data.x = static_cast<int>(objX / tileWidth + minX / tileWidth);
    // objY counts from the bottom: with 9 rows of 80 pixels, 560 gives row 9 - 7 = 2, and a minY
    // of 160 moves the start to row 4.
    data.y = static_cast<int>(static_cast<float>(static_cast<int>(static_cast<float>(mapRows) - objY / tileHeight)) +
                              minY / tileHeight);
    data.direction = data.width <= 0 ? BarrierVertical : BarrierHorizontal;
    return true;
}

void BarrierGrid::clear() {
    for (auto& column : walls_)
        for (auto& cell : column) cell[0] = cell[1] = false;
    count_ = 0;
}

int BarrierGrid::lay(const BarrierObjectData& data) {
    int outside = 0;
    int x = data.x, y = data.y;
    for (int i = 0; i < data.segments(); ++i) {
        // A horizontal run of 3 from x 8 lays 8 and 9 and counts 10 as outside.
        if (inGrid(x, y))
            set(x, y, data.direction, true);
        else
            ++outside;
        if (data.width > 0) ++x;
        if (data.height > 0) ++y;
    }
    return outside;
}

bool BarrierGrid::has(int x, int y, BarrierDirection d) const { return inGrid(x, y) && walls_[x][y][d]; }

void BarrierGrid::set(int x, int y, BarrierDirection d, bool wall) {
    // An unchanged value must return early, or laying one edge twice would raise count_ twice and
    // empty() would stay false after its removal.
    if (!inGrid(x, y) || walls_[x][y][d] == wall) return;
    walls_[x][y][d] = wall;
    count_ += wall ? 1 : -1;
}

std::vector<BarrierSegment> BarrierGrid::segments() const {
    std::vector<BarrierSegment> out;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            for (BarrierDirection d : {BarrierHorizontal, BarrierVertical})
                if (walls_[x][y][d]) out.push_back({1, {x, y}, d});
    return out;
}

std::array<bool, 4> BarrierGrid::getAroundBarriers(const MapLocation& l) const {
    std::array<bool, 4> out{};
    if (!inGrid(l.x, l.y)) return out;
    out[0] = walls_[l.x][l.y][BarrierHorizontal];
    out[1] = walls_[l.x][l.y][BarrierVertical];
    // The last row and column have no next entry, so that side stays false.
    if (l.y + 1 < kSize) out[2] = walls_[l.x][l.y + 1][BarrierHorizontal];
    if (l.x + 1 < kSize) out[3] = walls_[l.x + 1][l.y][BarrierVertical];
    return out;
}

bool BarrierGrid::wallBetween(const MapLocation& a, const MapLocation& b) const {
    const std::array<bool, 4> w = getAroundBarriers(a);
    if (b.x == a.x && b.y == a.y - 1) return w[0];
    if (b.x == a.x - 1 && b.y == a.y) return w[1];
    if (b.x == a.x && b.y == a.y + 1) return w[2];
    if (b.x == a.x + 1 && b.y == a.y) return w[3];
    return false;
}

}  // namespace larder
