// The larder-archive program as the content build and update tooling call it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "TempDir.h"
#include "archive/MPQFileUtils.h"
#include "util/Md5.h"

using namespace larder;

namespace {
// The built program itself is run, so its argument parsing, exit codes and output are tested along
// with the archive code.
const std::string kTool = std::string(LARDER_BINARY_DIR) + "/bin/larder-archive";

// Runs the tool through the shell and returns its exit code, or -1 if the shell did not exit
// normally. The arguments are pasted in unquoted, so paths must hold no spaces. Both output files
// are truncated on each run, so a later check sees only the last run's text.
int run(const std::string& args, const std::string& out, const std::string& err) {
    int status = std::system((kTool + " " + args + " >" + out + " 2>" + err).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
// Reads raw bytes, so archives can be compared as well as text. A file that cannot be opened gives
// an empty string, just as an empty file does.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// A closing newline adds no empty line: "a\nb\n" gives two lines, which is why line counts can be
// compared with file counts.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
}  // namespace

// Each test starts from the same six files, written below src/ and kept in memory as the expected
// contents. A test that changes the tree on disk does not change that map.
class ArchiveTool : public ::testing::Test {
protected:
    ArchiveTool() : dir("archivetool") {}
    void SetUp() override {
        // Text and noise are mixed on purpose: the text blocks shrink when compressed, the noise
        // and the single byte do not, and the listing test expects a different flag for each kind.
        files = {
            {"data/all.dbc", textBytes(4000, 1)},
            {"data/text.dbc", textBytes(100, 2)},
            {"ui/start.png", randomBytes(3000, 3)},
            {"ui/tiny.txt", bytesOf("x")},
            {"level/1/level_1.tmx", textBytes(20000, 4)},
            {"audio/bgm.ogg", randomBytes(9000, 5)},
        };
        for (const auto& [name, bytes] : files) dir.write("src/" + name, bytes);
    }
    // The file utilities are a process-wide instance, so they are reset here; otherwise a later
    // test could read through an archive of this one. This also runs after tests that installed
    // nothing.
    void TearDown() override {
        MPQFileUtils::uninstall();
        eng::FileUtils::setInstance(nullptr);
    }
    // Ends with a separator, so callers append a file name directly.
    std::string d() const { return dir.str(); }
    TempDir dir;
    Files files;
};

TEST_F(ArchiveTool, PackedFilesReadBackThroughTheGamesFileUtilities) {
    ASSERT_EQ(run("pack " + d() + "src " + d() + "out/data.mpq --version 7", d() + "o", d() + "e"), 0)
        << readText(d() + "e");
    // The version, then the digest of the archive it was written with.
    EXPECT_EQ(readText(d() + "out/data.ver"), "7\n" + larder::md5Hex(readText(d() + "out/data.mpq")) + "\n");
    EXPECT_EQ(lines(readText(d() + "out/data.name")).size(), files.size());

    eng::FileUtils::setInstance(nullptr);
    // The resource root is a folder that does not exist, so a file that reads back can only have
    // come from the archive.
    eng::FileUtils::getInstance()->setDefaultResourceRootPath(d() + "nothing-on-disk");
    eng::FileUtils::getInstance()->setSearchPaths(MPQFileUtils::gameSearchPaths());
    ASSERT_TRUE(MPQFileUtils::initMPQFileUtils(d() + "out/data.mpq"));
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    for (const auto& [name, bytes] : files) EXPECT_EQ(fu->getDataFromFile(name), bytes) << name;
    EXPECT_EQ(fu->getDataFromFile("all.dbc"), files["data/all.dbc"]);  // through the search path "data"
}

// The same sources pack into the same archive and the same stamp, so an
// unchanged package is not copied out again; a changed file changes the stamp
// under the same version number, so a rebuilt package is.
TEST_F(ArchiveTool, TheVersionStampFollowsTheArchivesContent) {
    // One command for all three runs, with the same output path, so the second and third also pack
    // over an existing archive.
    const std::string pack = "pack " + d() + "src " + d() + "out/data.mpq --version 3";
    ASSERT_EQ(run(pack, d() + "o", d() + "e"), 0) << readText(d() + "e");
    const std::string first = readText(d() + "out/data.ver");
    ASSERT_EQ(run(pack, d() + "o", d() + "e"), 0) << readText(d() + "e");
    EXPECT_EQ(readText(d() + "out/data.ver"), first);
    // One byte replaces another, so the file keeps its name and its size and only its content can
    // change the stamp.
    dir.write("src/ui/tiny.txt", bytesOf("y"));
    ASSERT_EQ(run(pack, d() + "o", d() + "e"), 0) << readText(d() + "e");
    const std::string second = readText(d() + "out/data.ver");
    EXPECT_NE(second, first);
    // The number on the first line is still 3, so the two stamps differ in the digest line.
    EXPECT_EQ(lines(second).front(), "3");
}

TEST_F(ArchiveTool, ListAndCat) {
    ASSERT_EQ(run("pack " + d() + "src " + d() + "data.mpq", d() + "o", d() + "e"), 0) << readText(d() + "e");
    // Without --version no version file is written; the archive itself is still complete, as the
    // listing below shows.
    EXPECT_FALSE(std::filesystem::exists(d() + "data.ver"));
    ASSERT_EQ(run("list " + d() + "data.mpq", d() + "list", d() + "e"), 0);
    auto listed = lines(readText(d() + "list"));
    ASSERT_EQ(listed.size(), files.size());
    for (const std::string& line : listed) {
        std::istringstream in(line);
        std::string name, md5;
        unsigned stored = 0, size = 0, flags = 0;
        // The name is read up to the tab and not with >>, so a name holding spaces would stay
        // whole; the other four fields are split at white space.
        std::getline(in, name, '\t');
        in >> stored >> size >> flags >> md5;
        ASSERT_TRUE(files.count(name)) << line;
        EXPECT_EQ(size, files[name].size()) << line;
        EXPECT_EQ(md5.size(), 32u) << line;
        // Text gains from compression; noise and one-byte files are stored.
        bool text = name.find(".dbc") != std::string::npos || name.find(".tmx") != std::string::npos;
        // For example data/text.dbc is text of 100 bytes and has to carry flag 2, while
        // ui/start.png with its 3000 bytes of noise has to carry 0.
        EXPECT_EQ(flags, text && size > 64 ? 2u : 0u) << line;
        // Checked both ways: a flagged block has to be smaller than its file, and an unflagged one
        // must not be.
        EXPECT_EQ(stored < size, flags == 2u) << line;
    }
    for (const auto& [name, bytes] : files) {
        ASSERT_EQ(run("cat " + d() + "data.mpq " + name, d() + "cat", d() + "e"), 0) << name;
        EXPECT_EQ(readText(d() + "cat"), std::string(bytes.begin(), bytes.end())) << name;
    }
    EXPECT_EQ(run("cat " + d() + "data.mpq ui/absent.png", d() + "cat", d() + "e"), 1);
    // Names are matched with their case: the same file is found as ui/start.png in the loop above.
    EXPECT_EQ(run("cat " + d() + "data.mpq UI/start.png", d() + "cat", d() + "e"), 1);
    EXPECT_EQ(run("list " + d() + "src/ui/start.png", d() + "o", d() + "e"), 1);
    EXPECT_NE(readText(d() + "e").find("not a valid archive"), std::string::npos) << readText(d() + "e");
}

TEST_F(ArchiveTool, DiffThenPatchTurnsTheOldArchiveIntoTheNew) {
    ASSERT_EQ(run("pack " + d() + "src " + d() + "old.mpq", d() + "o", d() + "e"), 0);
    dir.write("src/ui/start.png", randomBytes(3100, 30));
    dir.write("src/ui/added.png", randomBytes(10, 31));
    // With the two writes above this makes one change of each kind: start.png modified, added.png
    // added, bgm.ogg deleted.
    std::filesystem::remove(dir.path() / "src" / "audio" / "bgm.ogg");
    ASSERT_EQ(run("pack " + d() + "src " + d() + "new.mpq", d() + "o", d() + "e"), 0);

    ASSERT_EQ(run("diff " + d() + "old.mpq " + d() + "new.mpq " + d() + "patch.mpq", d() + "o", d() + "e"), 0)
        << readText(d() + "e");
    EXPECT_NE(readText(d() + "o").find("added:1,modified:1,deleted:1"), std::string::npos) << readText(d() + "o");
    // The patch is applied to old.mpq in place; the third path receives the backup. The log is
    // written beside the archive under the archive's own name.
    ASSERT_EQ(run("patch " + d() + "old.mpq " + d() + "patch.mpq " + d() + "old.bak", d() + "o", d() + "e"), 0)
        << readText(d() + "e");
    EXPECT_TRUE(std::filesystem::exists(d() + "old.bak"));
    EXPECT_NE(readText(d() + "old.log").find("added:1,modified:1,deleted:1\n"), std::string::npos);

    // Every file of the new tree, and nothing else, in the patched archive.
    ASSERT_EQ(run("list " + d() + "old.mpq", d() + "list", d() + "e"), 0);
    auto listed = lines(readText(d() + "list"));
    EXPECT_EQ(listed.size(), files.size());  // one deleted, one added
    // Walks the folder and not the map, because the map still holds the old start.png and the
    // deleted bgm.ogg.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "src")) {
        if (!entry.is_regular_file()) continue;
        std::string name = std::filesystem::relative(entry.path(), dir.path() / "src").generic_string();
        ASSERT_EQ(run("cat " + d() + "old.mpq " + name, d() + "cat", d() + "e"), 0) << name;
        EXPECT_EQ(readText(d() + "cat"), readText(entry.path().string())) << name;
    }
    // The equal file count alone would not show which file has gone, so the deleted one is asked
    // for by name.
    EXPECT_EQ(run("cat " + d() + "old.mpq audio/bgm.ogg", d() + "cat", d() + "e"), 1);

    // A damaged patch is refused and the archive is left as it is.
    const std::string before = readText(d() + "old.mpq");
    dir.write("bad.mpq", std::string(1000, 'z'));
    EXPECT_EQ(run("patch " + d() + "old.mpq " + d() + "bad.mpq " + d() + "old.bak", d() + "o", d() + "e"), 1);
    EXPECT_NE(readText(d() + "e").find("bad.mpq"), std::string::npos);
    EXPECT_EQ(readText(d() + "old.mpq"), before);
}

// Two exit codes are told apart: 2 for arguments that make no sense, 1 for work that was tried and
// failed.
TEST_F(ArchiveTool, PackRefusesWhatItCannotDo) {
    // A folder that is not there is a bad argument.
    EXPECT_EQ(run("pack " + d() + "no-such-dir " + d() + "x.mpq", d() + "o", d() + "e"), 2);
    EXPECT_NE(readText(d() + "e").find("no-such-dir: no such folder"), std::string::npos) << readText(d() + "e");
    // The output would go below a file.
    EXPECT_EQ(run("pack " + d() + "src " + d() + "src/ui/tiny.txt/x.mpq", d() + "o", d() + "e"), 1);
    // The output path runs through this source file, so it has to keep its one byte.
    EXPECT_EQ(readText(d() + "src/ui/tiny.txt"), "x");
    EXPECT_FALSE(std::filesystem::exists(d() + "src/ui/tiny.txt/x.mpq.part"));
}
