// Whole bot games per second on a fixture level, at the game's dt and at
// the bot's fast dt, and the cost of the busiest frame: two same-colour
// tiles give on a full board (every tile cleared), with its cascades.
// Run from the source root (the fixture levels are read from
// tests/data/bot, or from $LARDER_BOT_LEVELS). BM_BotGameShown plays the
// same games with the built package mounted ($LARDER_PACKAGE, by default
// build-rel/package/), so that tiles wear their skeletons: second argument
// 1 draws every frame as a screen would, 0 skips the drawing as the bot does.
//
// The playtest figures play with the game's tables open (the content stage,
// $LARDER_DATA, by default build/content-stage), no drawing, one core:
// random-play moves per second on shipped levels 1 and 13, greedy games per
// second on levels 1 and 13 and on the fixture level with elements (ice,
// wooden boxes, locks: tests/data/bot level 4), and the moves per second of
// the searching policies on level 13. Wall-clock rates: the searching
// policies weigh their moves on a thread of their own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "actions/ActionList.h"
#include "archive/MPQFileUtils.h"
#include "board/MatchThreeChessBoard.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "tools/BotPlayer.h"
#include "tools/GameTables.h"
#include "tools/LevelFixture.h"

namespace {

using namespace larder;

bool loadLevel(int n, GameConfig& c) {
    const char* env = std::getenv("LARDER_BOT_LEVELS");
    const std::string dir = env ? env : "tests/data/bot";
    if (!std::filesystem::exists(dir)) return false;
    eng::FileUtils::getInstance()->setDefaultResourceRootPath(std::filesystem::absolute(dir).string() + "/");
    eng::FileUtils::getInstance()->setSearchPaths({""});
    std::string error;
    return loadLevelFixture(dir, n, c.record, &error);
}

// One greedy game per iteration, each with the next seed.
void playGreedyGames(benchmark::State& state, GameConfig& c) {
    int seed = 1;
    std::int64_t moves = 0;
    for (auto _ : state) {
        c.seed = seed;
        const GameResult r = playGame(c, BotPolicy::Greedy, static_cast<std::uint32_t>(seed++), nullptr);
        moves += r.moves;
        benchmark::DoNotOptimize(r.hash);
    }
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
}

void BM_BotGame(benchmark::State& state) {
    GameConfig c;
    if (!loadLevel(1, c)) {
        state.SkipWithError("fixture levels not found (run from the source root)");
        return;
    }
    c.dt = 1.0f / static_cast<float>(state.range(0));
    playGreedyGames(state, c);
}
// Frames per second of game time: 60 (the game's own) and 10 (the bot's).
BENCHMARK(BM_BotGame)->Arg(60)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_BotGameShown(benchmark::State& state) {
    GameConfig c;
    if (!loadLevel(1, c)) {
        state.SkipWithError("fixture levels not found (run from the source root)");
        return;
    }
    const char* env = std::getenv("LARDER_PACKAGE");
    const std::string package = std::filesystem::absolute(env ? env : "build-rel/package").string() + "/";
    eng::FileUtils::getInstance()->setPackagePath(package);
    if (!MPQFileUtils::initMPQFileUtils(package + "data.mpq")) {
        state.SkipWithError("package not found (build the content, or set LARDER_PACKAGE)");
        return;
    }
    for (const std::string& p : MPQFileUtils::gameSearchPaths()) eng::FileUtils::getInstance()->addSearchPath(p);
    c.dt = 1.0f / static_cast<float>(state.range(0));
    c.draw = state.range(1) != 0;
    playGreedyGames(state, c);
    MPQFileUtils::uninstall();
    eng::FileUtils::setInstance(nullptr);
}
BENCHMARK(BM_BotGameShown)->Args({60, 1})->Args({60, 0})->Args({10, 0})->Unit(benchmark::kMillisecond);

void BM_BusiestFrame(benchmark::State& state) {
    GameConfig c;
    if (!loadLevel(1, c)) {
        state.SkipWithError("fixture levels not found (run from the source root)");
        return;
    }
    c.dt = 1.0f / 60.0f;
    for (auto _ : state) {
        GameSession session;
        std::string error;
        if (!session.start(c, &error) || !session.waitForInput(100000)) {
            state.SkipWithError("level did not start");
            return;
        }
        MatchThreeChessBoard* board = session.board();
        // The clear two same-colour tiles give when swapped, then the rest
        // of a turn: falls, refills and their cascades.
        board->setMoving(true);
        board->doAllTileEliminate();
        board->getActionList()->pushBack(board->getTurnEndCheck());
        double worst = 0;
        while (session.board()->isMoving() && !session.isOver() && session.frame() < 100000) {
            const auto t0 = std::chrono::steady_clock::now();
            session.step();
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        if (!board->events().has(larder::BoardEventKind::AllTileAnimation)) {
            state.SkipWithError("the board was not cleared");
            return;
        }
        state.SetIterationTime(worst);
    }
}
BENCHMARK(BM_BusiestFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// Opens the game's tables for one benchmark and closes them after it.
class GameTablesOpen {
public:
    explicit GameTablesOpen(const std::string& levelDir = "") {
        const char* env = std::getenv("LARDER_DATA");
        ok_ = openGameData(env ? env : "build/content-stage", levelDir, &error_);
    }
    ~GameTablesOpen() {
        closeGameData();
        eng::FileUtils::setInstance(nullptr);
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    bool ok_ = false;
    std::string error_;
};

// Games of `policy` on the level, one per iteration with the next seed; the
// moves per second and games per second of all of them.
void playtestGames(benchmark::State& state, int level, bool fixture, BotPolicy policy, const SearchBudget& budget = {}) {
    const std::string fixtures = std::filesystem::absolute("tests/data/bot").string();
    GameTablesOpen tables(fixture ? fixtures : "");
    if (!tables.ok()) {
        state.SkipWithError(("game data not found (build the content, run from the source root): " + tables.error()).c_str());
        return;
    }
    GameConfig c;
    std::string error;
    if (!(fixture ? loadLevelFixture(fixtures, level, c.record, &error)
                  : levelRecordFromGameData(level, c.record, &error))) {
        state.SkipWithError(error.c_str());
        return;
    }
    c.dt = 0.1f;
    c.acceptAddSteps = 1;
    int seed = 1;
    std::int64_t moves = 0;
    for (auto _ : state) {
        c.seed = seed;
        const GameResult r = playGame(c, policy, static_cast<std::uint32_t>(seed++), nullptr,  false,
                                      GameSession::kDefaultFrameBound, budget);
        if (!r.error.empty()) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        moves += r.moves;
    }
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
}

void BM_PlaytestRandom(benchmark::State& state) {
    playtestGames(state, static_cast<int>(state.range(0)), false, BotPolicy::Random);
}
BENCHMARK(BM_PlaytestRandom)->Arg(1)->Arg(13)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlaytestGreedy(benchmark::State& state) {
    playtestGames(state, static_cast<int>(state.range(0)), false, BotPolicy::Greedy);
}
BENCHMARK(BM_PlaytestGreedy)->Arg(1)->Arg(13)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlaytestGreedyElements(benchmark::State& state) { playtestGames(state, 4, true, BotPolicy::Greedy); }
BENCHMARK(BM_PlaytestGreedyElements)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlaytestLookahead(benchmark::State& state) {
    playtestGames(state, 13, false, BotPolicy::Lookahead);
}
BENCHMARK(BM_PlaytestLookahead)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

// Argument: simulations per move.
void BM_PlaytestTreeSearch(benchmark::State& state) {
    SearchBudget budget;
    budget.simulations = static_cast<int>(state.range(0));
    playtestGames(state, 13, false, BotPolicy::TreeSearch, budget);
}
BENCHMARK(BM_PlaytestTreeSearch)->Arg(16)->Arg(48)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
