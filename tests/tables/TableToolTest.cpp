// The larder-table program as the content build calls it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

#include "TableBytes.h"
#include "data/DBC.h"

using namespace larder;

namespace {
const std::string kTool = std::string(LARDER_BINARY_DIR) + "/bin/larder-table";

// Runs the tool through the shell with its two output streams sent to files. Gives the exit code,
// or -1 if the program did not end normally. The arguments reach the shell as written, so the
// paths must hold no spaces.
int run(const std::string& args, const std::string& out, const std::string& err) {
    int status = std::system((kTool + " " + args + " >" + out + " 2>" + err).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(TableTool, BuildThenDumpGivesTheSameCsv) {
    TempDir dir("tabletool");
    const std::string csv =
        "id:integer,file:string,weight:real\n"
        "0,barrier.dbc,1.0\n"
        "4,\"level, normal.dbc\",0.25\n"
        "17,\"guide \"\"steps\"\".dbc\",-3.5\n";
    dir.write("all.csv", csv);
    // The flag carries its own leading space because it is appended straight after the path. The
    // folder out/data does not exist at first, so the build has to create it.
    for (const char* flag : {"", " --signed"}) {
        std::string d = dir.str();
        ASSERT_EQ(run("build " + d + "all.csv " + d + "out/data/all.dbc" + flag, d + "o", d + "e"), 0)
            << readText(d + "e");
        ASSERT_EQ(run("dump " + d + "out/data/all.dbc", d + "dump.csv", d + "e"), 0) << readText(d + "e");
        EXPECT_EQ(readText(d + "dump.csv"), csv) << flag;
        DBC t;
        auto bytes = readText(d + "out/data/all.dbc");
        // The dump is the same for signed and plain tables, so the bytes are loaded directly to
        // tell them apart.
        ASSERT_TRUE(t.readDataFromBytes(bytes.data(), bytes.size()));
        EXPECT_EQ(t.isSigned(), std::string(flag) == " --signed");
    }
}

TEST(TableTool, ErrorsAreReportedWithTheirPlace) {
    TempDir dir("tabletool");
    std::string d = dir.str();
    dir.write("bad.csv", "id:integer,n:integer\n1,2\n3,x\n");
    EXPECT_EQ(run("build " + d + "bad.csv " + d + "bad.dbc", d + "o", d + "e"), 1);
    EXPECT_NE(readText(d + "e").find("bad.csv:3:2: 'x' is not an integer"), std::string::npos) << readText(d + "e");
    EXPECT_FALSE(std::filesystem::exists(d + "bad.dbc"));

    // The header claims 1 column and 9 rows, but nothing follows its 16 bytes.
    dir.write("broken.dbc", std::string("\x00\xCC\xBB\xDD\x01\x00\x00\x00\x09\x00\x00\x00\x00\x00\x00\x00", 16));
    EXPECT_EQ(run("dump " + d + "broken.dbc", d + "o", d + "e"), 1);
    EXPECT_NE(readText(d + "e").find("broken.dbc: not a valid table"), std::string::npos) << readText(d + "e");
    // Exit code 1 is for content that is wrong, 2 for an input file that is not there.
    EXPECT_EQ(run("dump " + d + "missing.dbc", d + "o", d + "e"), 2);  // a bad argument
    EXPECT_NE(run("frobnicate", d + "o", d + "e"), 0);
}
