/*
 * Answers geometric questions about board cells and direction codes, edits plain cell lists and
 * parses cells from text. The functions share no state beyond constant tables, and those that have
 * no cell to return give NullLocation.
 */
#include "board/MapLocation.h"

#include <algorithm>
#include <charconv>

namespace larder {

namespace {
// Opposites by direction code; applying the table twice gives the start again, as 4 to 7 to 4.
constexpr int kNegative[8] = {1, 0, 3, 2, 7, 6, 5, 4};
constexpr float kAngle[8] = {-90, 90, -180, 0, -90, 0, -180, 90};
constexpr bool inGrid(int v) { return v >= 0 && v <= 8; }
}  // namespace

bool isDueDirection(int d) { return d >= 0 && d <= 3; }

int getNegativeDirection(int d) { return d >= 0 && d < 8 ? kNegative[d] : 0; }

float getRotationAngle(int d) { return d >= 0 && d < 8 ? kAngle[d] : 0.0f; }

MapLocation getNeighbouringLocation(const MapLocation& location, int d) {
    MapLocation n = location;
    switch (d) {
        case DirUp: --n.y; break;
        case DirDown: ++n.y; break;
        case DirLeft: --n.x; break;
        case DirRight: ++n.x; break;
        default: return MapLocation::NullLocation;
    }
    // Without this, going up from (0,0) would give (0,-1), which isNull() does not recognise
    // because it needs both parts to be -1.
    if (!inGrid(n.x) || !inGrid(n.y)) return MapLocation::NullLocation;
    return n;
}

// Columns are compared before rows, so from (2,5) to (3,1) the answer is right, although the row
// differs too.
int getDirectionByLocations(const MapLocation& a, const MapLocation& b) {
    if (a.x < b.x) return DirRight;
    if (a.x > b.x) return DirLeft;
    if (a.y < b.y) return DirDown;
    if (a.y > b.y) return DirUp;
    return -1;
}

bool isAdjacentLocation(const MapLocation& a, const MapLocation& b) {
    const int dx = a.x > b.x ? a.x - b.x : b.x - a.x;
    const int dy = a.y > b.y ? a.y - b.y : b.y - a.y;
    return dx + dy == 1;
}

std::vector<MapLocation> getAdjacentLocations(const MapLocation& l) {
    return {{l.x - 1, l.y}, {l.x + 1, l.y}, {l.x, l.y - 1}, {l.x, l.y + 1}};
}

bool inMapLocationList(const std::vector<MapLocation>& list, const MapLocation& location) {
    return std::find(list.begin(), list.end(), location) != list.end();
}

// Drops duplicates of the cell as well and keeps the order of the rest.
void removeLocationInList(std::vector<MapLocation>& list, const MapLocation& location) {
    list.erase(std::remove(list.begin(), list.end(), location), list.end());
}

MapLocation getMapLocationFromText(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return MapLocation::NullLocation;
    int x = 0, y = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto rx = std::from_chars(b, b + comma, x);
    auto ry = std::from_chars(b + comma + 1, e, y);
    // Both numbers must fill their side of the comma: "3,4" parses, "3, 4" and "3,4x" do not. The
    // grid range is not checked, so "12,40" comes back as (12,40).
    if (rx.ec != std::errc() || rx.ptr != b + comma || ry.ec != std::errc() || ry.ptr != e)
        return MapLocation::NullLocation;
    return {x, y};
}

}  // namespace larder
