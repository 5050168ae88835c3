// larder-level as designers and CI run it: one line per problem, exit 0
// only when every file passes, and no crash on files that are not maps.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

namespace {

namespace fs = std::filesystem;

// Runs the built larder-level program through the shell and compares its standard output and exit
// status with exact expectations. SetUp first builds a temporary folder with a good map, a broken
// one and one without a record, all made from a single level, plus the table that names two of
// them. A test adds its own files with write, turns names into full paths with path, and hands the
// quoted arguments to run. TearDown removes the folder, so no test sees another's files.
struct ToolRun {
    // Stays -1 when the pipe cannot be opened, a value that none of the expected exit codes (0, 1
    // and 2) can match.
    int status = -1;
    std::string out;
};

// The arguments go to the shell as they stand, so callers put each path in single quotes
// themselves. Error output is dropped, which leaves only the report lines in out.
ToolRun run(const std::string& args) {
    const std::string cmd = fmt::format("'{}/bin/larder-level' {} 2>/dev/null", LARDER_BINARY_DIR, args);
    ToolRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // pclose waits for the child and returns a wait status, not the exit code, so it has to be
    // unpacked. A crash ends up as -1 or as the shell's 128 plus the signal number, and fails the
    // status checks either way.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class LevelTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        dir = fs::temp_directory_path() / fmt::format("larder-level-{}", ::getpid());
        fs::create_directories(dir / "levels");
        fs::create_directories(dir / "tables");
        // Builds id plus c1 to c47, 48 integer columns, so the map column appended later has index
        // 48. The second record reuses row with its first character swapped for 2, which works
        // because the id is one digit.
        std::string header = "id:integer", row = "1";
        for (int c = 1; c < 48; ++c) {
            header += fmt::format(",c{}:integer", c);
            row += ",0";
        }
        // good.tmx and unnamed.tmx are copies of the same level, so any difference in their
        // verdicts comes from the table and not from the map.
        const std::string source = std::string(LARDER_SOURCE_DIR) + "/content/levels/level_1.tmx";
        fs::copy_file(source, dir / "levels/good.tmx");
        fs::copy_file(source, dir / "levels/unnamed.tmx");
        std::ifstream in(source);
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A lock layer holding a tile code at (2, 3).
        const std::string lockData = "name=\"lock\" width=\"9\" height=\"9\">\n  <data encoding=\"csv\">\n";
        // The header has to match the level file byte for byte, line breaks included. If it does
        // not, the assertion stops here and the test body is skipped, before npos is used as an
        // offset.
        std::size_t at = xml.find(lockData);
        ASSERT_NE(at, std::string::npos);
        // Row 3, column 2 begins 3 * 19 + 2 * 2 = 61 characters after the header. This holds only
        // while the codes before it have one digit each. Swapping one character for one keeps the
        // rest of the layout.
        std::string bad = xml;
        // Each CSV row is nine "code," and a line break: 19 characters.
        bad.replace(at + lockData.size() + 3 * 19 + 2 * 2, 1, "2");
        write("levels/good_bad.tmx", bad);
        // Records for good.tmx and good_bad.tmx; none for unnamed.tmx.
        write("tables/level.csv",
              header + ",map:string\n" + row + ",good.tmx\n" + "2" + row.substr(1) + ",good_bad.tmx\n");
    }
    // Also runs after a failed SetUp. The error code overload keeps a failed removal from
    // throwing.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool is started. Binary mode keeps bytes and line ends as given.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(LevelTool, EachProblemIsOneLineAndTheExitCodeTellsPassOrFail) {
    struct Case {
        std::string args;
        int status;
        std::string out;
    };
    const std::string good = path("levels/good.tmx"), bad = path("levels/good_bad.tmx");
    const std::string unnamed = path("levels/unnamed.tmx");
    // A passing file prints nothing, so the run with two files shows one line for the second and
    // still exits 1. The same unnamed.tmx passes once --no-record is given.
    const Case cases[] = {
        {"check '" + good + "'", 0, ""},
        {"check '" + bad + "'", 1, bad + ": lock: err gid at x = 2, y = 3\n"},
        {"check '" + good + "' '" + unnamed + "'", 1, unnamed + ": record: err no level record names unnamed.tmx\n"},
        {"check --no-record '" + unnamed + "'", 0, ""},
        {"check --table '" + path("tables/level.csv") + "' '" + good + "'", 0, ""},
    };
    for (const Case& c : cases) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

// Built as the game builds it, a map can still play badly: fixed tiles
// that leave no move (shuffled or lost at once) and spawn lists of one
// colour are warned about; warnings print but pass.
TEST_F(LevelTool, BoardsWithoutAStartMoveAndOneColourSpawnsAreWarnedAbout) {
    // The bottom row becomes 14,15,14,0,0,0,0,0,1 and all other cells are 0. Commas stand between
    // codes, with none after the last one.
    std::string tiles;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            int code = 0;
            if (y == 8 && x < 3) code = x == 1 ? 15 : 14;
            if (y == 8 && x == 8) code = 1;
            tiles += std::to_string(code) + (y == 8 && x == 8 ? "" : ",");
        }
        tiles += "\n";
    }
    // Tile objects are placed by their bottom-left corner, so x = 640 and y = 720 with 80 pixel
    // tiles mean column 640 / 80 = 8 and row 720 / 80 - 1 = 8, the cell named in the warning.
    write("levels/stuck.tmx",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<map version=\"1.10\" orientation=\"orthogonal\" width=\"9\" height=\"9\" tilewidth=\"80\" "
          "tileheight=\"80\">\n"
          " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"80\" tileheight=\"80\" tilecount=\"51\"/>\n"
          " <tileset firstgid=\"52\" name=\"tiles_2\" tilewidth=\"80\" tileheight=\"80\" tilecount=\"20\"/>\n"
          " <layer name=\"tile\" width=\"9\" height=\"9\">\n  <data encoding=\"csv\">\n" +
              tiles +
              "</data>\n </layer>\n"
              " <objectgroup name=\"custom_spawn\">\n"
              "  <object id=\"1\" name=\"\" gid=\"3\" x=\"640\" y=\"720\" width=\"80\" height=\"80\">\n"
              "   <properties><property name=\"t_1_lan\" type=\"bool\" value=\"true\"/></properties>\n"
              "  </object>\n </objectgroup>\n</map>\n");
    const std::string stuck = path("levels/stuck.tmx");
    ToolRun r = run("check --no-record '" + stuck + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, stuck + ": spawn: warn custom spawn at x = 8, y = 8 produces only 1 colour: its refills line up "
                             "and cascade\n" +
                         stuck + ": start: warn no possible move at the start: the fixed tiles leave none\n");
}

TEST_F(LevelTool, FilesThatAreNotMapsAreReportedWithoutACrash) {
    write("levels/empty.tmx", "");
    write("levels/text.tmx", "hello, not a map");
    // The length is given because the text holds zero bytes: without it the string would end after
    // 8 bytes instead of 11.
    write("levels/binary.tmx", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
    write("levels/other.tmx", "<?xml version=\"1.0\"?><plist><dict/></plist>");
    // (A map that is not there at all is a bad argument: see the tools' argument table.)
    for (const char* name : {"empty.tmx", "text.tmx", "binary.tmx", "other.tmx"}) {
        ToolRun r = run("check --no-record '" + path(std::string("levels/") + name) + "'");
        EXPECT_EQ(r.status, 1) << name;
        // rfind from position 0 matches only at the start, so the line has to open with the path
        // and the map category.
        EXPECT_EQ(r.out.rfind(path(std::string("levels/") + name) + ": map: err ", 0), 0u) << name << ": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << name << ": " << r.out;
    }
}

TEST_F(LevelTool, ABrokenTableIsAUsageError) {
    // Both records have the key 1. The map itself passes with the sound table, so exit 2 is about
    // the table, apart from the 1 that a failing map gives.
    write("tables/broken.csv", "id:integer,map:string\n1,a\n1,b\n");
    ToolRun r = run("check --table '" + path("tables/broken.csv") + "' '" + path("levels/good.tmx") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
}

}  // namespace
