#pragma once
// Small level maps written as text grids, a level record to go with them,
// and a board on a running headless scene, stepped with a fixed dt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "actions/ActionList.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/TableCsv.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"

#include "../support/LevelMap.h"

using namespace larder;

namespace board_test {

using larder::MapLocation;
using larder::MatchThreeChessBoard;
using larder::MatchThreeTile;
using T = larder::MatchThreeTile;

constexpr float kDt = 0.125f;

// A 9 x 9 layer: nine rows of nine space-separated codes, top row first.
using Layer = std::vector<std::string>;

inline Layer filled(int code) {
    std::string row;
    for (int i = 0; i < 9; ++i) row += (i ? " " : "") + std::to_string(code);
    return Layer(9, row);
}

struct SpawnObject {
    int column = 0, row = 0;
    std::string name;
    std::map<std::string, bool> flags;
};

// A board's map as text grids: the layers by name ("tile", "lock", "spawn",
// "ice") and the custom spawn points.
struct MapSpec {
    int width = 9, height = 9;
    std::map<std::string, Layer> layers;
    std::vector<SpawnObject> spawns;
    int tiles2FirstGid = 52;
};

// The layer's codes, row by row; missing or unreadable codes are 0.
inline std::vector<int> codesOf(const Layer& rows, int width, int height) {
    std::vector<int> codes;
    for (int y = 0; y < height; ++y) {
        std::istringstream in(y < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(y)] : "");
        for (int x = 0; x < width; ++x) {
            int code = 0;
            if (!(in >> code)) code = 0;
            codes.push_back(code);
        }
    }
    return codes;
}

inline std::string tmxOf(const MapSpec& m) {
    test_support::LevelMap map;
    map.width = m.width;
    map.height = m.height;
    map.tiles2FirstGid = m.tiles2FirstGid;
    for (const auto& [name, rows] : m.layers) map.layers.push_back({name, codesOf(rows, m.width, m.height)});
    if (!m.spawns.empty()) {
        test_support::LevelMapGroup group{"custom_spawn", {}};
        for (const SpawnObject& o : m.spawns) group.objects.push_back({o.name, 3, o.column, o.row, o.flags});
        map.groups.push_back(group);
    }
    return map.tmx();
}

inline larder::LevelRecord record(const std::string& mapFile, std::vector<int> colours = {1, 2, 3, 4, 5, 6}) {
    larder::LevelRecord r;
    r.id = 1;
    for (int c : colours) r.set(c, 1);
    r.set(larder::LevelRecord::kStepColumn, 20);
    r.mapFile = mapFile;
    return r;
}

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("larder-board-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(dir_);
        eng::FileUtils::setInstance(nullptr);
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(dir_.string() + "/");
        eng::FileUtils::getInstance()->setSearchPaths({""});
        // A won or lost level saves the profile: into this folder.
        eng::FileUtils::getInstance()->setWritablePath(dir_.string() + "/");
        DBCManage::release();
        GameData::getInstance()->selectedItems.clear();
        GameData::getInstance()->guideLevels.clear();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        eng::Director::reset();
        DBCManage::release();
        eng::FileUtils::setInstance(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    void writeMap(const std::string& name, const MapSpec& m) { writeFile(name, tmxOf(m)); }
    void table(const std::string& name, const std::string& csv) {
        TableBuildResult r = buildTableFromCsv(csv, name, false);
        ASSERT_TRUE(r.ok) << r.error;
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }

    // A board on the scene, with the start sequence run to its end.
    MatchThreeChessBoard* makeBoard(const MapSpec& m, larder::LevelRecord r, int seed = 7, bool settleStart = true) {
        writeMap(r.mapFile.empty() ? "level.tmx" : r.mapFile, m);
        board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, r, seed);
        if (!board) return nullptr;
        scene->addChild(board);
        if (settleStart) settle();
        return board;
    }
    MatchThreeChessBoard* makeBoard(const Layer& tiles, int seed = 7) {
        MapSpec m;
        m.layers["tile"] = tiles;
        return makeBoard(m, record("level.tmx"), seed);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kDt);
    }
    // Steps until the board's action list is empty (bounded).
    int settle(int maxFrames = 2000) {
        int n = 0;
        step();
        while (n < maxFrames && !board->getActionList()->isEmpty()) {
            step();
            ++n;
        }
        return n;
    }

    // The grid as text: one row per line, each cell "." (hole), "_" (empty)
    // or type/colour letters: o<colour> ordinary, h/v/q/s/l specials, w wooden...
    std::string grid() const {
        std::string out;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                if (x) out += ' ';
                out += cell({x, y});
            }
            out += '\n';
        }
        return out;
    }
    std::string cell(const MapLocation& l) const {
        if (!board->isValidLocation(l)) return "..";
        const T* t = board->tileAt(l);
        if (!t) return "__";
        static const char* kLetters = "-ohvqslwptbxjefcrak";
        const int type = t->getTileType();
        const int v = t->isGetTypeLevel() ? t->getTileLevel() : t->getTileColor();
        return std::string(1, kLetters[type]) + std::to_string(v);
    }
    // Places a tile by hand.
    T* put(const MapLocation& l, int type, int value) {
        board->recycleLocation(l);
        T* t = board->getFreeTile();
        t->setTileType(type, value);
        t->setPosition(MatchThreeChessBoard::positionForMapLoction(l));
        board->setTileAt(l, t);
        return t;
    }
    void clearCell(const MapLocation& l) { board->recycleLocation(l); }

    static int& counter() {
        static int n = 0;
        return n;
    }

    std::filesystem::path dir_;
    eng::Scene* scene = nullptr;
    MatchThreeChessBoard* board = nullptr;
};

// A layer that spells a board by rows of colour digits: '0' hole, '1'..'6'
// ordinary tiles of that colour (codes 14..19), '_' empty cell (code 1).
inline Layer colours(const std::vector<std::string>& rows) {
    Layer out;
    for (const std::string& r : rows) {
        std::string line;
        for (char ch : r) {
            if (ch == ' ') continue;
            int code = ch == '_' ? 1 : ch == '0' ? 0 : 13 + (ch - '0');
            line += (line.empty() ? "" : " ") + std::to_string(code);
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace board_test
