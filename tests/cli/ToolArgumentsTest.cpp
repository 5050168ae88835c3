// Every command-line tool fed what a person mistypes: a folder, a file that
// is not there, an empty file or a binary one where a file belongs, and
// options it does not know. None may abort: each says what is wrong in one
// line and exits 2 for a bad argument (1 for a file it read and refused).
// And each one's --help says what it does.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    bool exited = false;  // false when killed by a signal (an abort, a crash)
    int status = -1;
    std::string out, err;
};

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class ToolArguments : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "folder");
        std::ofstream(dir / "empty", std::ios::binary).flush();
        std::string binary;
        for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919 + (i >> 3)) & 0xff);
        std::ofstream(dir / "binary", std::ios::binary) << binary;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    ToolRun run(const std::string& tool, const std::string& args) const {
        const std::string cmd = fmt::format("cd '{}' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '{}/bin/{}' {} >out 2>err",
                                            dir.string(), LARDER_BINARY_DIR, tool, args);
        ToolRun r;
        const int st = std::system(cmd.c_str());
        r.exited = WIFEXITED(st);
        r.status = r.exited ? WEXITSTATUS(st) : -1;
        r.out = readText(dir / "out");
        r.err = readText(dir / "err");
        return r;
    }
    fs::path dir = fs::temp_directory_path() / fmt::format("larder-tool-arguments-{}", ::getpid());
};

TEST_F(ToolArguments, AFolderAMissingFileAnEmptyFileOrABinaryFileIsOneLineAndAnExitStatus) {
    // {} stands where the file goes; the status for a folder, a missing
    // file, an empty file and a binary file.
    struct Case {
        const char* tool;
        const char* args;
        int folder, missing, empty, binary;
    } cases[] = {
        {"larder-table", "dump {}", 2, 2, 1, 1},
        {"larder-table", "build {} out.dbc", 2, 2, 1, 1},
        {"larder-level", "check --no-record {}", 2, 2, 1, 1},
        {"larder-level", "check --table {} binary", 2, 2, 2, 2},  // the table is an option: a usage error
        {"larder-sound", "{} sounds", 2, 2, 1, 1},
        {"larder-pack", "sheet out/s.plist {}", 2, 2, 1, 1},
        {"larder-pack", "atlas out/a.atlas {}", 2, 2, 1, 1},
        {"larder-archive", "list {}", 2, 2, 1, 1},
        {"larder-archive", "cat {} ui/start.png", 2, 2, 1, 1},
        {"larder-archive", "diff {} {} patch.mpq", 2, 2, 1, 1},
        {"larder-bot", "replay {}", 2, 2, 1, 1},
    };
    for (const Case& c : cases) {
        const std::pair<const char*, int> kinds[] = {
            {"folder", c.folder}, {"missing", c.missing}, {"empty", c.empty}, {"binary", c.binary}};
        for (const auto& [kind, status] : kinds) {
            std::string args = c.args;
            for (std::size_t at; (at = args.find("{}")) != std::string::npos;) args.replace(at, 2, kind);
            SCOPED_TRACE(fmt::format("{} {}", c.tool, args));
            const ToolRun r = run(c.tool, args);
            ASSERT_TRUE(r.exited) << "killed by a signal: " << r.err;
            EXPECT_EQ(r.status, status) << r.err;
            EXPECT_EQ(lines(r.err), 1) << r.err;
            // (A map's problems are larder-level's report, on the standard output.)
            EXPECT_NE((r.err + r.out).find(kind), std::string::npos) << "the line names the file: " << r.err;
            if (status == 2) {
                EXPECT_EQ(r.out, "") << "nothing is done on a bad argument";
            }
        }
    }
}

TEST_F(ToolArguments, AFolderOrAFileWhereTheOtherBelongsIsABadArgument) {
    struct Case {
        const char* tool;
        const char* args;
    } cases[] = {
        {"larder-archive", "pack missing out.mpq"},
        {"larder-archive", "pack binary out.mpq"},
        {"larder-table", "build binary folder"},
        {"larder-sound", "empty binary"},  // the sounds would go below a file
        {"larder-pack", "sheet folder binary"},
        {"larder-bot", "play --level 1 --seed 1 --content missing"},
        {"larder-bot", "play --level 1 --seed 1 --levels binary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.tool, c.args));
        const ToolRun r = run(c.tool, c.args);
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(lines(r.err), 1) << r.err;
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "binary")) << "a bad argument touches nothing";
    EXPECT_EQ(fs::file_size(dir / "binary"), 4096u);
}

TEST_F(ToolArguments, EveryToolSaysWhatItDoesAndRefusesWhatItDoesNotKnow) {
    // Words each --help must hold: what the tool does and its arguments.
    // And a line with an option it does not know.
    struct Case {
        const char* tool;
        std::vector<std::string> words;
        const char* wrong;
    } cases[] = {
        {"larder-play",
         {"plays the game", "--writable", "profile", "Escape", "drag", "close button", ".local/share/larder", "throwaway"},
         "--frobnicate"},
        {"larder-table", {"builds", "CSV", "build", "dump", "Exit status"}, "dump --frobnicate x.dbc"},
        {"larder-level", {"checks level maps", "check", "Exit status"}, "check --frobnicate x.tmx"},
        {"larder-sound", {"synthesises", "RECIPES", "OUTDIR", "recipe document", "Exit status"}, "--frobnicate a b"},
        {"larder-pack", {"packs pictures", "sprite sheet", "atlas", "Exit status"}, "sheet --frobnicate a b"},
        {"larder-archive", {"archives", "pack", "list", "cat", "diff", "patch", "Exit status"}, "list --frobnicate x"},
        {"larder-bot", {"plays levels", "play", "replay", "Exit status"}, "replay --frobnicate x"},
        {"larder-bench", {"measures", "--benchmark_filter", "bench/results", "Exit status"}, "--frobnicate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const ToolRun help = run(c.tool, "--help");
        ASSERT_TRUE(help.exited) << help.err;
        EXPECT_EQ(help.status, 0) << help.err;
        for (const std::string& word : c.words) EXPECT_NE(help.out.find(word), std::string::npos) << word << "\n" << help.out;
        const ToolRun wrong = run(c.tool, c.wrong);
        ASSERT_TRUE(wrong.exited) << wrong.err;
        EXPECT_EQ(wrong.status, 2) << wrong.err;
        EXPECT_EQ(lines(wrong.err), 1) << wrong.err;
        EXPECT_NE(wrong.err.find("frobnicate"), std::string::npos) << wrong.err;
    }
    // Each part of a tool says what each of its arguments is.
    struct Sub {
        const char* tool;
        const char* sub;
        std::vector<std::string> words;
    } subs[] = {
        {"larder-pack", "sheet", {"Write a sprite sheet", "OUT", "PICTURES", "PNG pictures"}},
        {"larder-pack", "atlas", {"Write a skeleton atlas", "OUT", "PICTURES"}},
        {"larder-archive", "pack", {"DIR", "The folder of files to pack", "OUT", "The archive to write"}},
        {"larder-archive", "patch", {"ARCHIVE", "PATCH", "BACKUP", "tables are saved"}},
    };
    for (const Sub& s : subs) {
        SCOPED_TRACE(fmt::format("{} {}", s.tool, s.sub));
        const ToolRun help = run(s.tool, std::string(s.sub) + " --help");
        EXPECT_EQ(help.status, 0) << help.err;
        for (const std::string& word : s.words) EXPECT_NE(help.out.find(word), std::string::npos) << word << "\n" << help.out;
    }
}

}  // namespace
