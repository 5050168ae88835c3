#pragma once
// Boards with walls, ice, locks, boxes, bamboo and crabs: the board
// fixture's small maps, plus a "barriers" object group of polylines.
#include <string>
#include <vector>

#include "../board/BoardTestSupport.h"

namespace element_test {

using namespace board_test;

// One polyline object as Tiled writes it: the object's position in file
// pixels (y from the top) and its points relative to it.
struct Polyline {
    float x = 0, y = 0;
    std::string points;  // "0,0 0,240"; "" writes an object without a polyline
};

inline std::string barrierGroup(const std::vector<Polyline>& lines) {
    std::string s = " <objectgroup name=\"barriers\">\n";
    int id = 1;
    for (const Polyline& p : lines) {
        s += "  <object id=\"" + std::to_string(id++) + "\" x=\"" + std::to_string(p.x) + "\" y=\"" +
             std::to_string(p.y) + "\"";
        if (p.points.empty())
            s += "/>\n";
        else
            s += ">\n   <polyline points=\"" + p.points + "\"/>\n  </object>\n";
    }
    return s + " </objectgroup>\n";
}

// A wall along the left edge of `cells` cells downwards from (column, row).
inline Polyline vertical(int column, int row, int cells) {
    return {static_cast<float>(column * 80), static_cast<float>(row * 80), "0,0 0," + std::to_string(cells * 80)};
}
// A wall along the top edge of `cells` cells rightwards from (column, row).
inline Polyline horizontal(int column, int row, int cells) {
    return {static_cast<float>(column * 80), static_cast<float>(row * 80), "0,0 " + std::to_string(cells * 80) + ",0"};
}

class ElementFixture : public BoardFixture {
protected:
    MatchThreeChessBoard* makeElementBoard(const MapSpec& m, larder::LevelRecord r,
                                           const std::vector<Polyline>& walls = {}, int seed = 7) {
        std::string xml = tmxOf(m);
        if (!walls.empty()) xml.insert(xml.rfind("</map>"), barrierGroup(walls));
        writeFile(r.mapFile, xml);
        board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, r, seed);
        if (!board) return nullptr;
        scene->addChild(board);
        settle();
        return board;
    }
    // Goals by column of the level table (29 ice, 28 wooden, 21 bamboo, 30 blue...).
    static larder::LevelRecord withGoals(std::vector<std::pair<int, int>> goals) {
        larder::LevelRecord r = record("level.tmx");
        for (auto [column, number] : goals) r.set(column, number);
        return r;
    }
};

}  // namespace element_test
