// Saving and loading a full profile: 200 results in each list and every
// member filled. Save is measured with and without the trip to the disk (the
// file is flushed before it replaces the old one, which costs what the disk
// costs).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/FileUtils.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace {

// Built from fixed numbers alone, so two calls fill the same values and sizes and times can be
// compared between runs. The members without a setter here are written directly.
larder::UserData fullProfile() {
    larder::UserData u;
    u.setNewestLevelId(false, 1000);
    u.setNewestLevelId(true, 1000);
    for (int i = 0; i < 200; ++i) {
        // The third argument cycles through 0 to 3, and the other list is shifted by one, so the
        // two differ: entry 199 gets 3 and 17363 here, 0 and 28159 below.
        u.setLevelResult(i, false, i % 4, 10000 + i * 37);
        u.setLevelResult(i, true, (i + 1) % 4, 20000 + i * 41);
    }
    for (int id = 1; id <= 10; ++id) u.setItem(id, 100 * id);
    for (int i = 0; i < 30; ++i) {
        u.setRecipeReward(i);
        u.unlockRecipeLevel(i * 3);
    }
    for (int t = 1; t <= 8; ++t) u.addGiftBagData(t);
    for (int i = 0; i < 9; ++i) {
        u.missionCompleteList_[static_cast<std::size_t>(i)] = i * 2;
        u.missionRewardsGet_[static_cast<std::size_t>(i)] = i % 2 == 0;
    }
    for (int level = 1; level <= 40; ++level) u.levelFailInfo_.retMap[level] = level % 5;
    u.setTicket(17, false);
    u.setLastSlotTimeLeft(123);
    u.setLastUpdateTime(1766000000);
    u.setLastInfinitiUpdateTime(1766000001);
    u.setLastInfinitiSlotTimeLeft(2000);
    u.setEnableInfinitiTicket(true);
    u.setCheckinDay(12);
    u.setFishRewardLastTime(1766000002);
    u.setFishRewardCount(5);
    u.buyEnergyLastDay_ = 6;
    u.buyEnergyCount_ = 2;
    u.giftbagLastDay_ = 5;
    u.missionLastDay_ = 7;
    u.giftBagPaymentInfo_ = {6, 2};
    return u;
}

// Points the shared FileUtils at a temporary folder of this process for as long as the object
// lives. It has to be made before the first save or load, or these would use whatever writable
// path was set earlier.
struct BenchDir {
    BenchDir() {
        path = std::filesystem::temp_directory_path() / ("larder-bench-profile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        eng::FileUtils::getInstance()->setWritablePath(path.string());
    }
    // Takes the folder and the saved profile away; the writable path in FileUtils is not put back.
    ~BenchDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// Encoding in memory only, with no BenchDir because nothing is written. Set beside the save
// benchmark, it shows how much of a save is the disk.
void BM_ProfileEncode(benchmark::State& state) {
    const larder::UserData u = fullProfile();
    larder::SaveManager sm;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string file = sm.encode(u);
        // Keeps the size of the last encoding for the counter.
        bytes = file.size();
        benchmark::DoNotOptimize(file);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProfileEncode)->Unit(benchmark::kMicrosecond);

// The profile is filled before the loop. The first pass writes a new file and the later ones
// replace it.
void BM_ProfileSaveToDisk(benchmark::State& state) {
    BenchDir dir;
    const larder::UserData u = fullProfile();
    larder::SaveManager sm;
    for (auto _ : state) {
        if (!sm.save(u)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_ProfileSaveToDisk)->Unit(benchmark::kMicrosecond);

// One save before the timing provides the file, and the loop then loads it again and again into
// the same object. Any result other than Loaded is reported as an error, so a fallback to an empty
// profile can't pass for a quick load.
void BM_ProfileLoadFromDisk(benchmark::State& state) {
    BenchDir dir;
    larder::SaveManager sm;
    if (!sm.save(fullProfile())) state.SkipWithError("save failed");
    larder::UserData u;
    for (auto _ : state) {
        if (sm.load(u) != larder::SaveManager::LoadResult::Loaded) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_ProfileLoadFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
