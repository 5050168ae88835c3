// The board's effects with the game's real content (the package the content
// build writes beside bin/): a level start, which makes every effect pool,
// and the busiest effect moment, a full-screen clear of 18 sweeps with ten
// bolts, twenty removal flashes and a combo, played out until every pool is
// full again.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "archive/MPQFileUtils.h"
#include "board/LevelRecord.h"
#include "board/MatchThreeChessBoard.h"
#include "data/DBCManage.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/media/TextureCache.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/SpineDataCache.h"

namespace fs = std::filesystem;
using namespace larder;

namespace {

fs::path packageDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return exe.parent_path().parent_path() / "package";
}

// The package mounted as start-up mounts it, for one benchmark.
struct Mounted {
    bool ok = false;
    LevelRecord record;
    Mounted() {
        const std::string package = packageDir().string() + "/";
        eng::FileUtils::getInstance()->setPackagePath(package);
        if (!MPQFileUtils::initMPQFileUtils(package + "data.mpq")) return;
        for (const std::string& p : MPQFileUtils::gameSearchPaths()) eng::FileUtils::getInstance()->addSearchPath(p);
        DBCManage::getInstance()->openAllDBC("all.dbc");
        const DBC* levels = DBCManage::getInstance()->getDataBase(4);
        ok = levels && LevelRecord::fromTable(*levels, 1, record, nullptr);
    }
    ~Mounted() {
        eng::Director::reset();
        SpineDataCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        DBCManage::release();
        MPQFileUtils::uninstall();
        eng::FileUtils::setInstance(nullptr);
    }
};

void BM_LevelStartWithEffects(benchmark::State& state) {
    Mounted m;
    if (!m.ok) {
        state.SkipWithError("no package beside bin/: build the content first");
        return;
    }
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    // The first board reads the files; the others find them cached, as
    // every level after the first does.
    scene->addChild(MatchThreeChessBoard::create(nullptr, nullptr, nullptr, m.record, 1));
    scene->removeAllChildren();
    for (auto _ : state) {
        MatchThreeChessBoard* board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, m.record, 1);
        scene->addChild(board);
        benchmark::DoNotOptimize(board->effects().sweeps);
        scene->removeAllChildren();
        eng::AutoreleasePool::current().clear();
    }
}
BENCHMARK(BM_LevelStartWithEffects)->Unit(benchmark::kMillisecond);

void BM_BusiestEffectMoment(benchmark::State& state) {
    Mounted m;
    if (!m.ok) {
        state.SkipWithError("no package beside bin/: build the content first");
        return;
    }
    eng::Scene* scene = eng::Scene::create();
    eng::Director* director = eng::Director::getInstance();
    director->runWithScene(scene);
    MatchThreeChessBoard* board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, m.record, 1);
    scene->addChild(board);
    const BoardEffectPools& fx = board->effects();
    int frames = 0;
    for (auto _ : state) {
        board->playFullScreenLinearEffect();
        for (int i = 0; i < 10; ++i) {
            eng::SkeletonAnimation* bolt = board->getOneLighting({40.0f + 60 * i, 40}, {400, 600});
            if (!bolt) continue;
            bolt->setVisible(true);
            bolt->setAnimation(0, "animation", false);
        }
        for (int i = 0; i < 20; ++i) board->showAnimation(fx.removeFlashes, MapLocation{i % 9, i / 9});
        for (int i = 0; i < 6; ++i) board->showCombo(true, 1);
        board->hideCombo();
        // Played out: drawn every frame, as the screen would.
        for (int bound = 0; bound < 600 && (!fx.sweeps->getUsedNodes().empty() || !fx.bolts->getUsedNodes().empty() ||
                                            !fx.removeFlashes->getUsedNodes().empty());
             ++bound) {
            director->step(1.0f / 60);
            ++frames;
        }
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BusiestEffectMoment)->Unit(benchmark::kMillisecond);

}  // namespace
