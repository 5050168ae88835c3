// larder-level: checks level maps before anyone plays them.
//   larder-level check FILE... [--table level.csv|level.dbc] [--no-record]
// Prints one line per problem, "FILE: category: message", and exits 0 when
// every file passes, 1 when any has an error ("err ..."; "warn ..." lines
// are printed and pass), 2 on a usage error (bad options, or a FILE that is
// missing or a folder: nothing is checked then). Each map is also built as
// the game builds it, with its record (all six colours with --no-record), to
// warn about spawn lists and boards that start without a possible move.
// Without --table the level table is looked for at ../tables/level.csv
// beside each map, which is where the content sources keep it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "data/DBC.h"
#include "data/DBCManage.h"
#include "data/TableCsv.h"
#include "data/TableId.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Ref.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "tools/LevelChecks.h"
#include "tools/ToolArguments.h"

using namespace larder;

namespace {

// A level table from its CSV source or a built table; null with a reason.
std::unique_ptr<DBC> loadTable(const std::string& path, std::string* error) {
    std::string bytes;
    if (!larder::readInputFile(path, &bytes, error)) return nullptr;
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".csv") == 0) {
        TableBuildResult built = buildTableFromCsv(bytes, path, false);
        if (!built.ok) {
            *error = built.error;
            return nullptr;
        }
        bytes.assign(built.bytes.begin(), built.bytes.end());
    }
    auto table = std::make_unique<DBC>();
    if (!table->readDataFromBytes(bytes.data(), bytes.size())) {
        *error = path + ": not a valid table: " + table->getLoadError();
        return nullptr;
    }
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"larder-level: checks level maps (TMX) before anyone plays them: layers, codes, spawn points, locks, "
                 "ice, belts, portals and the level record naming each map"};
    app.footer("Prints one line per problem, \"FILE: category: message\".\n"
               "Exit status: 0 every map passes, 1 some map has a problem, 2 bad arguments (nothing is checked).");
    app.require_subcommand(1);
    std::vector<std::string> files;
    std::string tablePath;
    bool noRecord = false;
    CLI::App* check = app.add_subcommand("check", "Check each FILE and print one line per problem");
    check->add_option("FILE", files, "Level maps (TMX)")->required();
    check->add_option("--table", tablePath, "Level table (CSV source or built .dbc) whose records name the maps");
    check->add_flag("--no-record", noRecord, "Do not look for a level record naming each map");
    if (int status = larder::parseToolArguments(app, argc, argv, "larder-level"); status >= 0) return status;
    for (const std::string& file : files)
        if (std::string problem = larder::inputFileProblem(file); !problem.empty())
            return larder::badArguments("larder-level", problem);

    std::unique_ptr<DBC> given;
    if (!tablePath.empty() && !noRecord) {
        std::string error;
        given = loadTable(tablePath, &error);
        if (!given) {
            return larder::badArguments("larder-level", error);
        }
    }

    int failed = 0;
    for (const std::string& file : files) {
        // Maps of earlier files are done with: let them go.
        eng::AutoreleasePool::current().clear();
        // The same reading and checks as the validator scene of the game.
        eng::RefPtr<eng::TMXMapInfo> info;
        larder::LevelErrors errors = larder::checkLevelMapFile(file, &info);
        if (!noRecord) {
            std::unique_ptr<DBC> nearby;
            const DBC* table = given.get();
            if (!table) {
                const std::filesystem::path guess =
                    std::filesystem::path(file).parent_path() / ".." / "tables" / "level.csv";
                std::string tableError;
                nearby = loadTable(guess.string(), &tableError);
                table = nearby.get();
                if (!table) errors["record"].push_back("err no level table (" + tableError + "); give --table");
            }
            if (table) larder::checkLevelRecord(*table, file, errors);
        }
        if (info && !errors.count("map")) {
            larder::LevelRecord record;
            std::string why;
            bool have = false;
            if (!noRecord && (given || !errors.count("record"))) {
                const std::filesystem::path guess =
                    std::filesystem::path(file).parent_path() / ".." / "tables" / "level.csv";
                std::string tableError;
                std::unique_ptr<DBC> nearby = given ? nullptr : loadTable(guess.string(), &tableError);
                const DBC* table = given ? given.get() : nearby.get();
                have = table && larder::findLevelRecord(*table, file, record, &why);
            }
            if (!have && noRecord) {
                record = {};
                record.columns.assign(larder::LevelRecord::kColumnCount, 0);
                for (int c = 1; c <= 6; ++c) record.set(c, 1);
                record.set(larder::LevelRecord::kStepColumn, 20);
                record.mapFile = std::filesystem::path(file).filename().string();
                have = true;
            }
            if (have) {
                // The board reads its map by the record's file name, as the game does.
                eng::FileUtils* files = eng::FileUtils::getInstance();
                const std::string dir = std::filesystem::absolute(file).parent_path().string() + "/";
                files->setDefaultResourceRootPath(dir);
                files->setSearchPaths({""});
                // Belt pieces take their directions from the belt table beside the level table.
                const std::filesystem::path belts =
                    std::filesystem::path(file).parent_path() / ".." / "tables" / "conveyor_belt.csv";
                std::string beltError;
                if (std::unique_ptr<DBC> beltTable = loadTable(belts.string(), &beltError))
                    DBCManage::getInstance()->adoptDataBase(larder::table::kConveyorBelts, std::move(beltTable));
                larder::checkLevelStart(record, errors);
            }
        }
        bool bad = false;
        for (const auto& [category, messages] : errors)
            for (const std::string& m : messages) {
                std::cout << file << ": " << category << ": " << m << '\n';
                bad = bad || !larder::isLevelWarning(m);
            }
        if (bad) ++failed;
    }
    eng::AutoreleasePool::current().clear();
    std::cout.flush();
    if (failed) std::cerr << failed << " of " << files.size() << " level map(s) have problems\n";
    return failed ? 1 : 0;
}
