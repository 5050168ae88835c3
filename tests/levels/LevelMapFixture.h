#pragma once
// Small level maps written in the tests: a 9 x 9 grid of layers, tilesets
// with fixed first gids and tile objects placed on cells as the map editor
// writes them.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tools/LevelChecks.h"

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

struct Layer {
    std::string name;
    std::vector<int> codes;
    bool visible = true;
};

// A tile object placed on cell (x, y) the way the map editor writes it:
// anchored at its bottom-left corner, y from the top.
struct Object {
    std::string name;
    int gid;
    int x, y;
};
struct Group {
    std::string name;
    std::vector<Object> objects;
};

struct MapSpec {
    int width = 9, height = 9;
    std::vector<std::string> tilesets = {"tiles", "tiles_2", "conveyor_belt", "portal"};
    std::vector<Layer> layers;
    std::vector<Group> groups;
};

// First gids of the tilesets, in the order MapSpec lists them.
inline int firstGidOf(const std::string& name) {
    if (name == "tiles") return 1;
    if (name == "tiles_2") return 52;
    if (name == "conveyor_belt") return 72;
    return 90;  // "portal"
}

inline std::string writeMap(const MapSpec& m) {
    std::string xml = fmt::format(
        "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"{}\" height=\"{}\" "
        "tilewidth=\"80\" tileheight=\"80\">\n",
        m.width, m.height);
    for (const std::string& t : m.tilesets)
        xml += fmt::format(" <tileset firstgid=\"{}\" name=\"{}\" tilewidth=\"80\" tileheight=\"80\"/>\n",
                           firstGidOf(t), t);
    for (const Layer& l : m.layers) {
        xml += fmt::format(" <layer name=\"{}\" width=\"{}\" height=\"{}\"{}>\n  <data encoding=\"csv\">", l.name,
                           m.width, m.height, l.visible ? "" : " visible=\"0\"");
        for (std::size_t i = 0; i < l.codes.size(); ++i) xml += (i ? "," : "") + std::to_string(l.codes[i]);
        xml += "</data>\n </layer>\n";
    }
    for (const Group& g : m.groups) {
        xml += fmt::format(" <objectgroup name=\"{}\">\n", g.name);
        for (const Object& o : g.objects)
            xml += fmt::format("  <object name=\"{}\" gid=\"{}\" x=\"{}\" y=\"{}\" width=\"80\" height=\"80\"/>\n",
                               o.name, o.gid, o.x * 80, (o.y + 1) * 80);
        xml += " </objectgroup>\n";
    }
    return xml + "</map>\n";
}

// A sound map: full board, a spawn point on every top cell.
inline MapSpec goodMap() {
    MapSpec m;
    std::vector<Cell> spawns;
    for (int x = 0; x < 9; ++x) spawns.push_back({x, 0, 3});
    m.layers = {{"tile", grid(2)}, {"lock", grid(0)}, {"spawn", grid(0, spawns)}, {"ice", grid(0)}};
    return m;
}

inline Layer& layer(MapSpec& m, const std::string& name) {
    for (Layer& l : m.layers)
        if (l.name == name) return l;
    m.layers.push_back({name, grid(0)});
    return m.layers.back();
}

}  // namespace larder::test
