/*
 * Checks how file names are resolved, read and written against a small tree in the temporary
 * directory. The same name exists in two folders with different text, so the text read back tells
 * which folder won. The fixture uses a FileUtils object of its own, and only the last test touches
 * the shared instance.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::temp_directory_path() / ("larder-fu-" + std::to_string(::getpid()));
        fs::create_directories(root / "first");
        fs::create_directories(root / "second");
        write(root / "first" / "a.txt", "from first");
        write(root / "second" / "a.txt", "from second");
        write(root / "second" / "b.txt", "only second");
        write(root / "empty.txt", "");
        fu.setDefaultResourceRootPath(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    // Binary mode keeps the bytes as given, and the unnamed stream closes at the end of the
    // statement, so the file is complete before it is read.
    static void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
    fs::path root;
    eng::FileUtils fu;
};

TEST_F(FileUtilsTest, SearchPathsResolveInOrderRelativeToTheRoot) {
    fu.setSearchPaths({"first", "second"});
    EXPECT_EQ(fu.getStringFromFile("a.txt"), "from first");
    EXPECT_EQ(fu.getStringFromFile("b.txt"), "only second");
    // The flag puts the path at the front. The name a.txt was already resolved to the first folder
    // above, so a stale cache entry would show here.
    fu.addSearchPath("second", true);
    EXPECT_EQ(fu.getStringFromFile("a.txt"), "from second");  // the cache follows path changes
    EXPECT_EQ(fu.fullPathForFilename("missing.txt"), "");
    EXPECT_FALSE(fu.isFileExist("missing.txt"));
    EXPECT_FALSE(fu.isFileExist("first"));  // a directory is not a file
}

TEST_F(FileUtilsTest, NamesFromTheRootResolveAfterTheSearchPaths) {
    write(root / "a.txt", "from the root");
    fs::create_directories(root / "first" / "first");
    write(root / "first" / "first" / "deep.txt", "deep");
    fu.setSearchPaths({"first", "second"});
    EXPECT_EQ(fu.getStringFromFile("a.txt"), "from first");  // a search path shadows the root
    EXPECT_EQ(fu.getStringFromFile("empty.txt"), "");
    EXPECT_TRUE(fu.isFileExist("empty.txt"));
    // Neither search path has a first/a.txt inside it, so the lookup falls through to the root.
    EXPECT_EQ(fu.getStringFromFile("first/a.txt"), "from first");  // a folder named from the root
    EXPECT_EQ(fu.getStringFromFile("first/deep.txt"), "deep");     // inside a search path first
}

TEST_F(FileUtilsTest, EmptyFileIsReadableButMissingFileIsNot) {
    // Starts with two bytes, so an empty result proves that reading an empty file overwrites the
    // buffer.
    eng::Data d{1, 2};
    EXPECT_TRUE(fu.getContents("empty.txt", &d));
    EXPECT_TRUE(d.empty());
    EXPECT_FALSE(fu.getContents("nope.txt", &d));
    EXPECT_EQ(fu.getStringFromFile((root / "first" / "a.txt").string()), "from first");  // absolute
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    std::string target = (root / "out.bin").string();
    ASSERT_TRUE(fu.writeStringToFile("old contents", target));
    // The second text is shorter, so leftovers of the old contents would show at its end.
    ASSERT_TRUE(fu.writeStringToFile("new", target));
    EXPECT_EQ(fu.getStringFromFile(target), "new");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    // Missing parent folders are not created; the write reports failure.
    EXPECT_FALSE(fu.writeStringToFile("x", (root / "no" / "such" / "dir.bin").string()));
}

TEST(FileUtilsInstance, ReplacementIsWhatLoadersSee) {
    // Overrides the raw read alone and returns the name as the contents, which shows that
    // getStringFromFile goes through it.
    struct Fake : eng::FileUtils {
        bool getContents(const std::string& name, eng::Data* out) const override {
            *out = eng::Data(name.begin(), name.end());
            return true;
        }
    };
    eng::FileUtils::setInstance(std::make_unique<Fake>());
    EXPECT_EQ(eng::FileUtils::getInstance()->getStringFromFile("echo"), "echo");
    // Null brings back the ordinary instance. Without this, later tests in the process would read
    // from the fake.
    eng::FileUtils::setInstance(nullptr);
    EXPECT_EQ(eng::FileUtils::getInstance()->getStringFromFile("echo"), "");
}
