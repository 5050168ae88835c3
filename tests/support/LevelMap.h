#pragma once
// A level map written for a test: the TMX text the game reads, with its
// tilesets, code layers and object groups. Tests describe the map in a few
// lines and write tmx() to a file.
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace test_support {

// A tile object on cell (column, row), written the way the map editor does:
// anchored at its bottom-left corner, y from the top.
struct LevelMapObject {
    std::string name;
    int gid = 3;
    int column = 0, row = 0;
    std::map<std::string, bool> flags;  // written as bool properties
};

struct LevelMapGroup {
    std::string name;
    std::vector<LevelMapObject> objects;
};

// The codes of a layer, row by row from the top (width x height of them in a
// sound map).
struct LevelMapLayer {
    std::string name;
    std::vector<int> codes;
    bool visible = true;
};

struct LevelMap {
    int width = 9, height = 9;
    // By name; each has the first gid the game's maps give it.
    std::vector<std::string> tilesets = {"tiles", "tiles_2"};
    int tiles2FirstGid = 52;
    std::vector<LevelMapLayer> layers;
    std::vector<LevelMapGroup> groups;

    int firstGidOf(const std::string& tileset) const {
        if (tileset == "tiles") return 1;
        if (tileset == "tiles_2") return tiles2FirstGid;
        if (tileset == "conveyor_belt") return 72;
        return 90;  // "portal"
    }

    // The layer of that name, added empty (all 0) when the map has none.
    LevelMapLayer& layer(const std::string& name) {
        for (LevelMapLayer& l : layers)
            if (l.name == name) return l;
        layers.push_back({name, std::vector<int>(static_cast<std::size_t>(width * height), 0)});
        return layers.back();
    }

    std::string tmx() const {
        std::string s = fmt::format(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
            "width=\"{}\" height=\"{}\" tilewidth=\"80\" tileheight=\"80\">\n",
            width, height);
        for (const std::string& t : tilesets)
            s += fmt::format(" <tileset firstgid=\"{}\" name=\"{}\" tilewidth=\"80\" tileheight=\"80\"/>\n",
                             firstGidOf(t), t);
        for (const LevelMapLayer& l : layers) {
            s += fmt::format(" <layer name=\"{}\" width=\"{}\" height=\"{}\"{}>\n  <data encoding=\"csv\">\n", l.name,
                             width, height, l.visible ? "" : " visible=\"0\"");
            // As given: a test of a broken map may give fewer codes than cells.
            for (std::size_t i = 0; i < l.codes.size(); ++i) {
                s += std::to_string(l.codes[i]);
                if (i + 1 < l.codes.size()) s += ",";
                if ((i + 1) % static_cast<std::size_t>(width) == 0) s += "\n";
            }
            s += "</data>\n </layer>\n";
        }
        for (const LevelMapGroup& g : groups) {
            s += fmt::format(" <objectgroup name=\"{}\">\n", g.name);
            int id = 1;
            for (const LevelMapObject& o : g.objects) {
                s += fmt::format("  <object id=\"{}\" name=\"{}\" gid=\"{}\" x=\"{}\" y=\"{}\" width=\"80\" height=\"80\"",
                                 id++, o.name, o.gid, o.column * 80, (o.row + 1) * 80);
                if (o.flags.empty()) {
                    s += "/>\n";
                    continue;
                }
                s += ">\n   <properties>\n";
                for (const auto& [k, v] : o.flags)
                    s += fmt::format("    <property name=\"{}\" type=\"bool\" value=\"{}\"/>\n", k, v ? "true" : "false");
                s += "   </properties>\n  </object>\n";
            }
            s += " </objectgroup>\n";
        }
        return s + "</map>\n";
    }
};

}  // namespace test_support
