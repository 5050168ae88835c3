#pragma once
// Tile objects (belt pieces, portals) added to a fixture map: a tileset of
// the group's name and an object group placing each object on its cell the
// way the map editor writes it (anchored at its bottom-left corner).
#include <string>
#include <vector>

namespace test_objects {

struct Piece {
    std::string name;
    int localId;
    int x, y;
};

inline std::string withGroup(std::string tmx, const std::string& group, int firstGid, const std::vector<Piece>& pieces) {
    const std::string tileset = " <tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"" + group +
                                "\" tilewidth=\"80\" tileheight=\"80\" tilecount=\"16\"/>\n";
    const std::size_t layer = tmx.find(" <layer");
    tmx.insert(layer == std::string::npos ? tmx.rfind("</map>") : layer, tileset);
    std::string objects = " <objectgroup name=\"" + group + "\">\n";
    int id = 100;
    for (const Piece& p : pieces)
        objects += "  <object id=\"" + std::to_string(id++) + "\" name=\"" + p.name + "\" gid=\"" +
                   std::to_string(firstGid + p.localId) + "\" x=\"" + std::to_string(p.x * 80) + "\" y=\"" +
                   std::to_string((p.y + 1) * 80) + "\" width=\"80\" height=\"80\"/>\n";
    objects += " </objectgroup>\n";
    tmx.insert(tmx.rfind("</map>"), objects);
    return tmx;
}

}  // namespace test_objects
