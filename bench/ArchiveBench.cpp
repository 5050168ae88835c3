// Looking up and reading every file of an archive of the game's size
// (about 1,500 files, 30 MB: layouts, maps and tables that compress, and
// pictures and sounds that do not), against reading the same bytes from
// plain files and against inflating them with zlib alone.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "archive/MPQFileUtils.h"
#include "archive/MPQPackage.h"
#include "engine/core/FileUtils.h"

using namespace larder;

namespace fs = std::filesystem;

namespace {
struct GameSizedArchive {
    fs::path dir;
    std::vector<std::string> names;  // archive paths, "ui/..." and the like
    std::vector<std::string> leafNames;  // as the game asks for them, through the search paths
    std::string archive;  // compressing what gains from it, as larder-archive packs
    std::string storedArchive;  // the same files, none compressed

    GameSizedArchive() {
        dir = fs::temp_directory_path() / ("larder-bench-archive-" + std::to_string(::getpid()));
        fs::create_directories(dir / "plain");
        std::mt19937 rng(42);
        const char* folders[] = {"ui", "actor", "level", "data", "effect", "audio", "stage_res", "skill"};
        MPQPackage a, stored;
        archive = (dir / "data.mpq").string();
        storedArchive = (dir / "stored.mpq").string();
        a.create(archive);
        stored.create(storedArchive);
        for (int i = 0; i < 1500; ++i) {
            std::string folder = folders[i % 8];
            bool text = folder == "level" || folder == "data" || folder == "ui" || (i % 5 == 0);
            std::string leaf = "file_" + std::to_string(i) + (text ? ".json" : ".png");
            std::size_t size = 2000 + rng() % 38000;
            std::vector<std::uint8_t> bytes(size);
            if (text) {
                std::string s;
                while (s.size() < size) s += fmt::format("{{\"node\":{},\"name\":\"tile\"}},\n", rng() % 1000);
                std::copy(s.begin(), s.begin() + static_cast<long>(size), bytes.begin());
            } else {
                for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
            }
            std::string name = folder + "/" + leaf;
            a.append_bytes(name, bytes.data(), static_cast<std::uint32_t>(size), text);
            stored.append_bytes(name, bytes.data(), static_cast<std::uint32_t>(size), false);
            fs::create_directories(dir / "plain" / folder);
            std::ofstream(dir / "plain" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
            names.push_back(name);
            leafNames.push_back(leaf);
        }
        a.close(true);
        stored.close(true);
    }
    ~GameSizedArchive() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static GameSizedArchive& get() {
        static GameSizedArchive instance;
        return instance;
    }
};

void useSearchPaths(const std::string& root) {
    eng::FileUtils::setInstance(nullptr);
    eng::FileUtils::getInstance()->setDefaultResourceRootPath(root);
    eng::FileUtils::getInstance()->setSearchPaths(MPQFileUtils::gameSearchPaths());
}

void BM_ArchiveLookupByName(benchmark::State& state) {
    auto& g = GameSizedArchive::get();
    MPQPackage a;
    a.open(g.archive, false);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.get_block(g.names[i]));
        if (++i == g.names.size()) i = 0;
    }
}
BENCHMARK(BM_ArchiveLookupByName);

// What a loader pays once a name has been resolved before: the cached path.
void BM_ArchiveCachedPathThroughFileUtils(benchmark::State& state) {
    auto& g = GameSizedArchive::get();
    useSearchPaths((g.dir / "nothing").string());
    MPQFileUtils::initMPQFileUtils(g.archive);
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    for (const auto& n : g.leafNames) fu->fullPathForFilename(n);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fu->fullPathForFilename(g.leafNames[i]));
        if (++i == g.leafNames.size()) i = 0;
    }
    MPQFileUtils::uninstall();
}
BENCHMARK(BM_ArchiveCachedPathThroughFileUtils);

// range(0): 1 reads the archive as packed (text compressed), 0 one with
// every file stored, which shows the archive layer's own cost.
void BM_ReadEveryFileFromTheArchive(benchmark::State& state) {
    auto& g = GameSizedArchive::get();
    useSearchPaths((g.dir / "nothing").string());
    MPQFileUtils::initMPQFileUtils(state.range(0) ? g.archive : g.storedArchive);
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    std::size_t bytes = 0;
    eng::Data d;
    for (auto _ : state) {
        for (const auto& n : g.leafNames) {
            fu->getContents(n, &d);
            bytes += d.size();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    MPQFileUtils::uninstall();
}
BENCHMARK(BM_ReadEveryFileFromTheArchive)->ArgName("compressed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ReadEveryFileFromPlainFiles(benchmark::State& state) {
    auto& g = GameSizedArchive::get();
    useSearchPaths((g.dir / "plain").string());
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    std::size_t bytes = 0;
    eng::Data d;
    for (auto _ : state) {
        for (const auto& n : g.leafNames) {
            fu->getContents(n, &d);
            bytes += d.size();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    eng::FileUtils::setInstance(nullptr);
}
BENCHMARK(BM_ReadEveryFileFromPlainFiles)->Unit(benchmark::kMillisecond);

// The floor for the archive: inflating the compressed blocks and copying the
// stored ones, all from memory.
void BM_InflateEveryFileWithZlibAlone(benchmark::State& state) {
    auto& g = GameSizedArchive::get();
    MPQPackage a;
    a.open(g.archive, false);
    std::ifstream in(g.archive, std::ios::binary);
    std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<const MpqBlock*> blocks;
    for (const auto& n : g.names) blocks.push_back(a.get_block(n));
    std::vector<std::uint8_t> out;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const MpqBlock* b : blocks) {
            out.resize(b->size);
            if (b->flags & MPQPackage::kFlagCompressed) {
                uLongf len = b->size;
                uncompress(out.data(), &len, file.data() + b->offset, b->storedSize);
            } else {
                std::memcpy(out.data(), file.data() + b->offset, b->size);
            }
            bytes += b->size;
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_InflateEveryFileWithZlibAlone)->Unit(benchmark::kMillisecond);

// What the per-file digest check adds to every whole read: the MD5 of the
// bytes and their size, over every file, from memory.
void BM_DigestEveryFile(benchmark::State& state) {
    auto& g = GameSizedArchive::get();
    MPQPackage a;
    a.open(g.archive, false);
    std::vector<eng::Data> files;
    for (const auto& n : g.names) {
        files.emplace_back();
        a.read_file(n, &files.back());
    }
    std::size_t bytes = 0;
    std::uint8_t md5[16];
    for (auto _ : state) {
        for (const eng::Data& d : files) {
            blockMd5(d.data(), static_cast<std::uint32_t>(d.size()), md5);
            bytes += d.size();
            benchmark::DoNotOptimize(md5);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_DigestEveryFile)->Unit(benchmark::kMillisecond);

// The check of a fresh copy before its first use: every block read against
// its digest.
void BM_CheckEveryBlockOfTheArchive(benchmark::State& state) {
    auto& g = GameSizedArchive::get();
    MPQPackage a;
    a.open(state.range(0) ? g.archive : g.storedArchive, false);
    for (auto _ : state) benchmark::DoNotOptimize(a.firstDamagedBlock());
}
BENCHMARK(BM_CheckEveryBlockOfTheArchive)->ArgName("compressed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}  // namespace
