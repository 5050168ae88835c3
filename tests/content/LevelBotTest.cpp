// A level no bot can win is a broken level: the greedy bot must win each
// designed level at least once in 50 games.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/DBC.h"
#include "data/TableCsv.h"

using namespace larder;

namespace {

namespace fs = std::filesystem;

// Runs the larder-bot program as a child process and judges the games by the text it prints. The
// first test turns the level table into one JSON file per level, puts the maps beside them in a
// temporary folder and points the bot there. Those files must all be written before the first game
// starts. The second test lets the bot soak the levels by itself and checks its exit status as
// well as its summary.
TEST(LevelBot, TheGreedyBotWinsEveryDesignedLevel) {
    const std::string src = std::string(LARDER_SOURCE_DIR) + "/content";
    std::ifstream in(src + "/tables/level.csv");
    std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TableBuildResult built = buildTableFromCsv(csv, "level.csv", false);
    ASSERT_TRUE(built.ok) << built.error;
    DBC levels;
    ASSERT_TRUE(levels.readDataFromBytes(built.bytes.data(), built.bytes.size()));

    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / fmt::format("larder-bot-levels-{}", ::getpid());
    fs::create_directories(dir);
    for (int id = 1; id <= 15; ++id) {
        const DBC::DBC_FIELD* row = levels.search(id);
        ASSERT_NE(row, nullptr);
        nlohmann::json columns = nlohmann::json::object();
        // Writes just the non-zero columns from 1 to 47, keyed by column number. Column 48 is
        // text, the map's file name, and is passed separately.
        for (int c = 1; c < 48; ++c)
            if (row[c].toInt64() != 0) columns[std::to_string(c)] = row[c].toInt64();
        const std::string map = row[48].toString();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the bot reads it.
        std::ofstream(dir / fmt::format("level{}.json", id)) << nlohmann::json{{"id", id}, {"map", map}, {"columns", columns}}.dump();
        // Overwriting lets two levels name the same map; without it the second copy would throw.
        fs::copy_file(src + "/levels/" + map, dir / map, fs::copy_options::overwrite_existing);
    }
    for (int id = 1; id <= 15; ++id) {
        const std::string cmd =
            fmt::format("'{}/bin/larder-bot' play --level {} --seed 1 --policy greedy --games 50 --jobs 4 --levels '{}' 2>&1",
                        LARDER_BINARY_DIR, id, dir.string());
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
        const std::size_t at = out.find("win rate: ");
        ASSERT_NE(at, std::string::npos) << "level " << id << ": " << out.substr(0, 400);
        // The label "win rate: " is 10 characters long, so atoi starts right after it and stops at
        // the first non-digit. Text that is no number gives 0 and fails the next check.
        const int won = std::atoi(out.c_str() + at + 10);
        EXPECT_GE(won, 1) << "level " << id << " was never won";
        EXPECT_EQ(out.find(" hung "), std::string::npos) << "level " << id;
        EXPECT_EQ(out.find("fault"), std::string::npos) << "level " << id;
    }
    std::error_code ec;
    // The error_code form does not throw, so a failed clean-up cannot fail the test.
    fs::remove_all(dir, ec);
}

// The short board soak (`make soak-board` plays 200 seeds): greedy and
// random games on every designed level with the game's tables, the tiles
// checked every frame and the board at every idle point.
TEST(LevelBot, ShortSoakKeepsEveryInvariant) {
    const std::string cmd = fmt::format("'{}/bin/larder-bot' soak --first 1 --last 15 --seeds 2 --jobs 4 --dt 0.1 2>&1",
                                        LARDER_BINARY_DIR);
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    // A bot killed by a signal has no exit code and counts as -1, which fails here with its output
    // shown.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << out;
    // 15 levels, 2 seeds and 2 kinds of player make 60 games. Matching the total also catches a
    // soak that played fewer.
    EXPECT_NE(out.find("soak: 0 of 60 games failed"), std::string::npos) << out;
}

}  // namespace
