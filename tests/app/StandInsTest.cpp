// The README tells a new player which screens are still stand-ins: its list
// must be the stand-in screens the source still has, no more and no fewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StandIns, TheReadmeListsExactlyTheStandInScreensOfTheSource) {
    const fs::path source = LARDER_SOURCE_DIR;
    // Stand-in screens: classes named Temporary... in a header that says so.
    std::set<std::string> inSource;
    for (const auto& entry : fs::recursive_directory_iterator(source / "src")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".h" || name.rfind("Temporary", 0) != 0) continue;
        if (readText(entry.path()).find("TEMPORARY") == std::string::npos) continue;
        inSource.insert(entry.path().stem().string());
    }
    std::set<std::string> inReadme;
    const std::string readme = readText(source / "README.md");
    // Table cells "| `TemporaryName` |".
    const std::string open = "| `Temporary";
    for (std::size_t at = readme.find(open); at != std::string::npos; at = readme.find(open, at + 1)) {
        const std::size_t from = at + 3, to = readme.find('`', from);
        if (to != std::string::npos && readme.compare(to, 3, "` |") == 0) inReadme.insert(readme.substr(from, to - from));
    }
    EXPECT_EQ(inReadme, inSource);
}

}  // namespace
