// The busiest turn of the moving and burning elements, logic only: a belt
// circuit of 20 pieces moves its tiles, a flamer's two flames burn their
// cells out, the burn-out empties them and the refill runs its paths
// through two portals.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "board/MatchThreeChessBoard.h"
#include "board/elements/ConveyorBeltElement.h"
#include "board/elements/FireElement.h"
#include "board/elements/FlamerElement.h"
#include "data/DBCManage.h"
#include "data/TableCsv.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"

using namespace larder;

namespace {

// Times one heavy turn of belts, flames and refill by calling the elements directly, with no
// frames stepped. An in-memory file layer serves a generated map and two small tables built from
// CSV text, and a fixture installs them, opens the tables and creates the board in that order. The
// benchmark then moves the belts, adds fire along both flame lines, runs the fire's step and asks
// the board for its fall paths, each working on the grid the one before it left. The same board is
// used for every iteration.
class Files : public eng::FileUtils {
public:
    std::map<std::string, std::string> files;
    // An unknown name resolves to the empty string, in step with isFileExist and getContents,
    // which both report it as missing.
    std::string fullPathForFilename(const std::string& name) const override { return files.count(name) ? name : ""; }
    bool isFileExist(const std::string& name) const override { return files.count(name) != 0; }
    bool getContents(const std::string& name, eng::Data* out) const override {
        auto it = files.find(name);
        if (it == files.end()) return false;
        out->assign(it->second.begin(), it->second.end());
        return true;
    }
};

std::string table(const std::string& csv, const std::string& name) {
    const TableBuildResult r = buildTableFromCsv(csv, name, false);
    // The string serves only as a byte container here; it is built from a range, so zero bytes in
    // the table do not cut it short.
    return std::string(r.bytes.begin(), r.bytes.end());
}

std::string object(int id, const std::string& name, int gid, int x, int y) {
    // Tiled anchors an object that has a gid at its bottom left corner, hence y + 1: cell (7,3) is
    // written as x 560, y 320.
    return fmt::format("<object id=\"{}\" name=\"{}\" gid=\"{}\" x=\"{}\" y=\"{}\" width=\"80\" height=\"80\"/>", id,
                       name, gid, x * 80, (y + 1) * 80);
}

// Random tiles with spawn points on the top row; a belt ring round columns
// and rows 1..6 (20 pieces, clockwise); portals (7,3) -> (8,5) and
// (0,3) -> (7,6); a flamer at (0,0) shooting right and down-right.
std::string busyMap() {
    std::string tile, spawn;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool last = x == 8 && y == 8;
            tile += std::string("2") + (last ? "" : ",");
            spawn += std::string(y == 0 ? "3" : "0") + (last ? "" : ",");
        }
    // These are the firstgid values of the tilesets in the header below, and must change with
    // them; a gid is the firstgid plus the tile's index in its set.
    constexpr int kBelt = 72, kPortal = 90, kTiles2 = 52;
    // The same numbers appear as id and direction in the conveyor_belt table that BusyLevel
    // builds, so the two must agree.
    constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
    std::string belts;
    int id = 1;
    // Four runs of five pieces, each starting in the corner the run before it leads into: (1,1),
    // (6,1), (6,6) and (1,6). No corner is laid twice, and the ids used are 1 to 20.
    for (int x = 1; x <= 5; ++x) belts += object(id++, "", kBelt + kRight, x, 1);
    for (int y = 1; y <= 5; ++y) belts += object(id++, "", kBelt + kDown, 6, y);
    for (int x = 6; x >= 2; --x) belts += object(id++, "", kBelt + kLeft, x, 6);
    for (int y = 6; y >= 2; --y) belts += object(id++, "", kBelt + kUp, 1, y);
    // The two ends of a pair share a name, "1" or "2"; the end with the higher gid is the one
    // tiles enter by. The ids carry on from 21.
    const std::string portals = object(id, "1", kPortal + 1, 7, 3) + object(id + 1, "1", kPortal, 8, 5) +
                                object(id + 2, "2", kPortal + 1, 0, 3) + object(id + 3, "2", kPortal, 7, 6);
    // Two objects on one cell, one for each flame: directions 3 and 7 give gids 59 and 63, still
    // below the belt set's 72. The benchmark asks for the same two directions.
    const std::string flamer = object(id + 4, "0", kTiles2 + 4 + kRight, 0, 0) +
                               object(id + 5, "0", kTiles2 + 4 + 7, 0, 0);
    return "<?xml version=\"1.0\"?><map version=\"1.10\" orientation=\"orthogonal\" width=\"9\" height=\"9\" "
           "tilewidth=\"80\" tileheight=\"80\"><tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"80\" "
           "tileheight=\"80\"/><tileset firstgid=\"52\" name=\"tiles_2\" tilewidth=\"80\" tileheight=\"80\"/>"
           "<tileset firstgid=\"72\" name=\"conveyor_belt\" tilewidth=\"80\" tileheight=\"80\"/>"
           "<tileset firstgid=\"90\" name=\"portal\" tilewidth=\"80\" tileheight=\"80\"/>"
           "<layer name=\"tile\" width=\"9\" height=\"9\"><data encoding=\"csv\">" +
           tile + "</data></layer><layer name=\"spawn\" width=\"9\" height=\"9\"><data encoding=\"csv\">" + spawn +
           "</data></layer><objectgroup name=\"conveyor_belt\">" + belts +
           "</objectgroup><objectgroup name=\"portal\">" + portals + "</objectgroup><objectgroup name=\"fire\">" +
           flamer + "</objectgroup></map>";
}

struct BusyLevel {
    eng::RefPtr<MatchThreeChessBoard> board;
    std::string error;
    BusyLevel() {
        auto files = std::make_unique<Files>();
        files->files["level.tmx"] = busyMap();
        // The index that openAllDBC reads first; its one row leads to the belt table below.
        files->files["all.dbc"] = table("id:integer,file:string\n1,conveyor_belt.dbc\n", "all.csv");
        files->files["conveyor_belt.dbc"] = table(
            "id:integer,shape:integer,direction:integer,frame:string\n0,1,0,u\n1,1,1,d\n2,1,2,l\n3,1,3,r\n",
            "conveyor_belt.csv");
        eng::FileUtils::setInstance(std::move(files));
        // Drops tables an earlier benchmark may have opened, so that the next call reads from the
        // files just installed.
        DBCManage::release();
        DBCManage::getInstance()->openAllDBC("all.dbc");
        LevelRecord r;
        for (int c = 1; c <= 5; ++c) r.set(c, 1);
        r.set(LevelRecord::kStepColumn, 30);
        r.set(30, 1000);  // a level that goes on: a complete one keeps its belts and flamers still
        r.mapFile = "level.tmx";
        board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, r, 12345);
        // Kept so that the benchmark can skip with the board's own message instead of running
        // without a board.
        if (!board) error = MatchThreeChessBoard::getLastError();
    }
    ~BusyLevel() {
        // The board is released before the tables and files it was built from.
        board = nullptr;
        DBCManage::release();
        eng::AutoreleasePool::current().clear();
        eng::FileUtils::setInstance(nullptr);
        eng::Director::reset();
    }
};

void BM_BusiestElementTurn(benchmark::State& state) {
    BusyLevel level;
    if (!level.board) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    MatchThreeChessBoard& b = *level.board;
    // These references point into the board's elements, so they hold only while level keeps the
    // board alive.
    ConveyorBeltElement& belts = *b.elements().get<ConveyorBeltElement>();
    FlamerElement& flamers = *b.elements().get<FlamerElement>();
    FireElement& fire = *b.elements().get<FireElement>();
    std::size_t burnt = 0;
    for (auto _ : state) {
        // Comes before the fire, so the flames meet the tiles where the belts have put them.
        belts.runTurnStep();
        // Both flames twice: every cell they reach burns out.
        for (int pass = 0; pass < 2; ++pass)
            for (const int d : {3, 7}) {
                // Asked for again on each pass, since fire added by the first one may have changed
                // the cells.
                const FlamerElement::FlameLine line = flamers.flameLine({0, 0}, d);
                // Only cells where addFireAt returns true are counted, so the total can be smaller
                // than the number of cells reached.
                for (const MapLocation& l : line.reached) burnt += fire.addFireAt(l) ? 1 : 0;
            }
        // Has to run before the paths are worked out, because the cells it empties are what the
        // refill fills.
        fire.runTurnStep();
        MatchThreeChessBoard::PathMap paths;
        b.getFallDownAndFillPaths(paths);
        // No frame is stepped to play the queued actions, so they are dropped before they pile up
        // over the iterations.
        b.getActionList()->removeAllActions();
        benchmark::DoNotOptimize(paths.size());
    }
    // The total over the whole run; kAvgIterations divides it by the iterations to give a figure
    // per turn.
    state.counters["charred/turn"] = benchmark::Counter(static_cast<double>(burnt), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BusiestElementTurn)->Unit(benchmark::kMicrosecond);

}  // namespace
