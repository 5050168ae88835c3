// Opening all the game's tables from the archive, and looking rows up.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "archive/MPQFileUtils.h"
#include "archive/MPQPackage.h"
#include "data/DBCManage.h"
#include "data/TableCsv.h"
#include "engine/core/FileUtils.h"

using namespace larder;

namespace fs = std::filesystem;

namespace {
// Thirty tables of the game's shapes: a level table of 128 rows by 40
// columns, a text table of 1,500 rows, and smaller ones of 20 to 200 rows.
struct GameTables {
    fs::path dir;
    std::string archive;

    // Builds the text of a table with ids 1 to rows. The column's index modulo 4 chooses its type:
    // c1 is a string, c2 a real, c3 and c4 integers. The header and the rows test the same
    // remainders and must stay in step. A fixed seed gives the same table in every run.
    static std::string makeCsv(int rows, int columns, unsigned seed) {
        std::mt19937 rng(seed);
        std::string csv = "id:integer";
        for (int c = 1; c < columns; ++c)
            csv += fmt::format(",c{}:{}", c, c % 4 == 1 ? "string" : c % 4 == 2 ? "real" : "integer");
        csv += '\n';
        for (int r = 0; r < rows; ++r) {
            csv += std::to_string(r + 1);
            for (int c = 1; c < columns; ++c) {
                if (c % 4 == 1)
                    csv += fmt::format(",name_{}_picture.png", rng() % 500);
                else if (c % 4 == 2)
                    csv += fmt::format(",{}.25", rng() % 1000);
                else
                    csv += fmt::format(",{}", rng() % 100000);
            }
            csv += '\n';
        }
        return csv;
    }

    GameTables() {
        dir = fs::temp_directory_path() / ("larder-bench-tables-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        archive = (dir / "data.mpq").string();
        MPQPackage a;
        a.create(archive);
        std::string catalogue = "id:integer,file:string\n";
        // 32 ids less the two skipped ones make the thirty tables.
        for (int id = 0; id < 32; ++id) {
            if (id == 9 || id == 18) continue;
            // For id 5 this gives 20 + 185 % 180 = 25 rows and 6 + 5 = 11 columns. Ids 4 and 20
            // are the large level and text tables.
            int rows = id == 4 ? 128 : id == 20 ? 1500 : 20 + (id * 37) % 180;
            int columns = id == 4 ? 40 : id == 20 ? 3 : 6 + id % 8;
            std::string file = id == 20 ? "text.dbc" : "table_" + std::to_string(id) + ".dbc";
            TableBuildResult t = buildTableFromCsv(makeCsv(rows, columns, static_cast<unsigned>(id)), file, true);
            a.append_bytes("data/" + file, t.bytes.data(), static_cast<std::uint32_t>(t.bytes.size()), true);
            catalogue += fmt::format("{},{}\n", id, file);
        }
        // The catalogue is itself a table: it maps each id to its file name, and the benchmarks
        // pass its name to openAllDBC.
        TableBuildResult all = buildTableFromCsv(catalogue, "all.dbc", true);
        a.append_bytes("data/all.dbc", all.bytes.data(), static_cast<std::uint32_t>(all.bytes.size()), true);
        // The archive has to be finished here, because mount() opens it by path.
        a.close(true);
    }
    ~GameTables() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Built on first use and shared by both benchmarks, so the archive is written once; the folder
    // is removed when the program exits.
    static GameTables& get() {
        static GameTables instance;
        return instance;
    }
};

// Points the file utilities at the archive. The resource root is a folder that the constructor
// never creates, so the tables cannot be picked up from loose files there.
void mount() {
    GameTables& g = GameTables::get();
    eng::FileUtils::setInstance(nullptr);
    eng::FileUtils::getInstance()->setDefaultResourceRootPath((g.dir / "nothing").string());
    eng::FileUtils::getInstance()->setSearchPaths(MPQFileUtils::gameSearchPaths());
    MPQFileUtils::initMPQFileUtils(g.archive);
}

void BM_OpenAllTablesFromTheArchive(benchmark::State& state) {
    mount();
    for (auto _ : state) {
        // Releasing first makes each pass open the tables anew; the cost of the release is
        // therefore part of the measured time.
        DBCManage::release();
        DBCManage::getInstance()->openAllDBC("all.dbc");
        benchmark::DoNotOptimize(DBCManage::getInstance()->getDataBase(4));
    }
    // The tables are released before the archive they came from is uninstalled.
    DBCManage::release();
    MPQFileUtils::uninstall();
}
BENCHMARK(BM_OpenAllTablesFromTheArchive)->Unit(benchmark::kMicrosecond);

void BM_TableRowByKey(benchmark::State& state) {
    mount();
    DBCManage::release();
    DBCManage::getInstance()->openAllDBC("all.dbc");
    // Looked up once, outside the loop, so the loop times the row search alone.
    const DBC* text = DBCManage::getInstance()->getDataBase("text.dbc");
    int key = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text->search(key));
        // Walks the keys 1 to 1500 and then starts again, since 1500 % 1500 + 1 is 1. Each key
        // exists because the text table has 1,500 rows with ids from 1.
        key = key % 1500 + 1;
    }
    DBCManage::release();
    MPQFileUtils::uninstall();
}
BENCHMARK(BM_TableRowByKey);
}  // namespace
