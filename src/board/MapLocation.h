#pragma once
// A board cell: column x (0..8, left to right) and row y (0..8, top to
// bottom). Ordered row first so that sets of cells walk the board the way a
// reader does, top row first.
#include <string>
#include <vector>

namespace larder {

struct MapLocation {
    int x = -1;
    int y = -1;

    constexpr MapLocation() = default;
    constexpr MapLocation(int column, int row) : x(column), y(row) {}

    static const MapLocation NullLocation;

    constexpr bool isNull() const { return x == -1 && y == -1; }
    constexpr bool operator==(const MapLocation& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const MapLocation& o) const { return !(*this == o); }
    constexpr bool operator<(const MapLocation& o) const { return y != o.y ? y < o.y : x < o.x; }
};

inline constexpr MapLocation MapLocation::NullLocation{-1, -1};

// 0 up (row - 1), 1 down, 2 left (column - 1), 3 right, 4..7 diagonals.
enum Direction : int {
    DirUp = 0,
    DirDown = 1,
    DirLeft = 2,
    DirRight = 3,
};

bool isDueDirection(int d);
// 0 for values outside 0..7.
int getNegativeDirection(int d);
float getRotationAngle(int d);
// The orthogonal neighbour inside the 9 x 9 grid; NullLocation otherwise
// (always for diagonal directions).
MapLocation getNeighbouringLocation(const MapLocation& location, int d);
// 3 / 2 when b lies right / left of a, else 1 / 0 below / above; -1 when equal.
int getDirectionByLocations(const MapLocation& a, const MapLocation& b);
bool isAdjacentLocation(const MapLocation& a, const MapLocation& b);
// Left, right, up, down; no bounds check.
std::vector<MapLocation> getAdjacentLocations(const MapLocation& location);

bool inMapLocationList(const std::vector<MapLocation>& list, const MapLocation& location);
void removeLocationInList(std::vector<MapLocation>& list, const MapLocation& location);

// "x,y" -> the cell; "-" -> NullLocation. Anything else is NullLocation too.
MapLocation getMapLocationFromText(const std::string& text);

}  // namespace larder
