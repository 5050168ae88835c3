// The board's logic on a full 9 x 9 level: the match-group search, the fall
// paths after three rows are cleared, and a whole all-tile-clear cascade.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "actions/ActionList.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"

using namespace larder;

namespace {

// Times three pieces of the board's logic by calling them directly, without stepping any frames. A
// file layer held in memory answers every request with one generated map, and a fixture installs
// it, builds the board from it and takes both down again. Each benchmark owns one such fixture for
// its whole run, so the board carries its state from one iteration to the next.
class OneMap : public eng::FileUtils {
public:
    std::string text;
    std::string fullPathForFilename(const std::string& name) const override { return name; }
    bool isFileExist(const std::string&) const override { return true; }
    bool getContents(const std::string&, eng::Data* out) const override {
        out->assign(text.begin(), text.end());
        return true;
    }
};

// Random cells everywhere, spawn points along the top row.
std::string fullMap() {
    std::string tile, spawn;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            // The last of the 81 cells gets no comma, so the CSV has 80 separators and no empty
            // value at its end.
            const bool last = x == 8 && y == 8;
            tile += std::string("2") + (last ? "" : ",");
            spawn += std::string(y == 0 ? "3" : "0") + (last ? "" : ",");
        }
    return "<?xml version=\"1.0\"?><map version=\"1.10\" orientation=\"orthogonal\" width=\"9\" height=\"9\" "
           "tilewidth=\"80\" tileheight=\"80\"><tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"80\" "
           "tileheight=\"80\"/><layer name=\"tile\" width=\"9\" height=\"9\"><data encoding=\"csv\">" +
           tile + "</data></layer><layer name=\"spawn\" width=\"9\" height=\"9\"><data encoding=\"csv\">" + spawn +
           "</data></layer></map>";
}

struct Level {
    eng::RefPtr<MatchThreeChessBoard> board;
    Level() {
        auto files = std::make_unique<OneMap>();
        files->text = fullMap();
        // Has to be in place before the board is created, since the map named in the record is
        // read through it.
        eng::FileUtils::setInstance(std::move(files));
        LevelRecord r;
        for (int c = 1; c <= 5; ++c) r.set(c, 1);
        r.set(LevelRecord::kStepColumn, 30);
        r.mapFile = "level.tmx";
        // The fixed seed gives every benchmark the same starting board, which keeps runs
        // comparable.
        board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, r, 12345);
    }
    ~Level() {
        // The board goes first, then what the pool still holds, and only then the file layer and
        // the director that they were created under.
        board = nullptr;
        eng::AutoreleasePool::current().clear();
        eng::FileUtils::setInstance(nullptr);
        eng::Director::reset();
    }
};

void BM_MatchGroupSearch(benchmark::State& state) {
    Level level;
    const MatchThreeChessBoard::Grid& grid = level.board->getGrid();
    std::vector<MapLocation> group;
    for (auto _ : state) {
        std::size_t found = 0;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                // Emptied but not freed, so the vector's storage is reused and allocation hardly
                // shows in the figure.
                group.clear();
                // No cell is skipped as already grouped, unlike in the cascade below, so a pass
                // always makes 81 searches.
                MatchThreeChessBoard::getMatchTiles(grid, group, {x, y});
                found += group.size();
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MatchGroupSearch);

void BM_FallPathsAfterThreeRows(benchmark::State& state) {
    Level level;
    MatchThreeChessBoard& b = *level.board;
    for (auto _ : state) {
        state.PauseTiming();
        // Empties 27 cells with the clock paused; the board is not rebuilt, so they are cleared
        // again from wherever the last fall left it.
        for (int y = 6; y < 9; ++y)
            for (int x = 0; x < 9; ++x) b.recycleLocation({x, y});
        state.ResumeTiming();
        // Declared after the clock resumes, so building and freeing the map of paths counts
        // towards the time.
        MatchThreeChessBoard::PathMap paths;
        b.getFallDownAndFillPaths(paths);
        benchmark::DoNotOptimize(paths.size());
    }
}
BENCHMARK(BM_FallPathsAfterThreeRows);

// Clear every tile, then fall, refill and clear the groups that form, until
// the board is quiet: the cascade without its animations.
void BM_AllTileClearCascade(benchmark::State& state) {
    Level level;
    MatchThreeChessBoard& b = *level.board;
    for (auto _ : state) {
        b.recursiveEliminateTiles(MapLocation::NullLocation, b.getAllTileLocations());
        int waves = 0;
        for (;;) {
            MatchThreeChessBoard::PathMap paths;
            b.getFallDownAndFillPaths(paths);
            b.resetTilesFlag();
            std::vector<MapLocation> all;
            // Marks cells of groups already collected, so that a group of four enters the list
            // once and not once for each of its cells.
            bool taken[9][9]{};
            for (int x = 0; x < 9; ++x)
                for (int y = 0; y < 9; ++y) {
                    if (taken[x][y]) continue;
                    std::vector<MapLocation> g;
                    b.getMatchTiles(g, {x, y});
                    // Cells of smaller groups stay unmarked, since nothing will be cleared there.
                    if (g.size() < 3) continue;
                    for (const MapLocation& l : g) taken[l.x][l.y] = true;
                    all.insert(all.end(), g.begin(), g.end());
                }
            // A quiet board ends the loop without counting a wave. The bound stops a cascade that
            // never settles: the 51st wave is found but not cleared, and waves is then 51.
            if (all.empty() || ++waves > 50) break;
            b.eliminateNonSpecialTiles(all, false);
        }
        // Nothing here steps the list, so actions left in it would pile up from one iteration to
        // the next.
        b.getActionList()->removeAllActions();
        benchmark::DoNotOptimize(waves);
    }
}
BENCHMARK(BM_AllTileClearCascade);

}  // namespace
