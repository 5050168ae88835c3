#pragma once
// Small level maps for the level checks and the validator, written with the
// shared level-map builder (tests/support/LevelMap.h).
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tools/LevelChecks.h"

#include "../support/LevelMap.h"

namespace larder::test {

// A 9 x 9 grid of codes, all `fill` except the given cells.
struct Cell {
    int x, y, code;
};
inline std::vector<int> grid(int fill, std::vector<Cell> cells = {}) {
    std::vector<int> g(81, fill);
    for (const Cell& c : cells) g[static_cast<std::size_t>(c.y * 9 + c.x)] = c.code;
    return g;
}

using Layer = test_support::LevelMapLayer;
using Object = test_support::LevelMapObject;
using Group = test_support::LevelMapGroup;
using test_support::LevelMap;

inline std::string writeMap(const LevelMap& m) { return m.tmx(); }

// A sound map: full board, a spawn point on every top cell.
inline LevelMap goodMap() {
    LevelMap m;
    m.tilesets = {"tiles", "tiles_2", "conveyor_belt", "portal"};
    std::vector<Cell> spawns;
    for (int x = 0; x < 9; ++x) spawns.push_back({x, 0, 3});
    m.layers = {{"tile", grid(2)}, {"lock", grid(0)}, {"spawn", grid(0, spawns)}, {"ice", grid(0)}};
    return m;
}

inline Layer& layer(LevelMap& m, const std::string& name) {
    for (Layer& l : m.layers)
        if (l.name == name) return l;
    m.layers.push_back({name, grid(0)});
    return m.layers.back();
}

}  // namespace larder::test
