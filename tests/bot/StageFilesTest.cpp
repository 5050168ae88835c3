// The files of a content stage as the tools read them: a missing name is
// answered from memory while the root and search paths stay, looked up
// again under new ones; names found resolve as with the plain lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/FileUtils.h"
#include "tools/GameTables.h"
#include "tools/StageFiles.h"

namespace {

using namespace larder;
namespace fs = std::filesystem;

class StageFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("larder-stage-files-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "a");
        fs::create_directories(dir_ / "b");
        write("a/map.tmx");
        eng::FileUtils::setInstance(nullptr);
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(dir_.string() + "/");
        eng::FileUtils::getInstance()->setSearchPaths({"a"});
    }
    void TearDown() override {
        closeGameData();
        eng::FileUtils::setInstance(nullptr);
        fs::remove_all(dir_);
    }
    void write(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
    fs::path dir_;
};

TEST_F(StageFilesTest, MissingNamesStayMissingUntilThePathsChange) {
    StageFiles* files = StageFiles::install();
    ASSERT_EQ(eng::FileUtils::getInstance(), files);
    // Installed with the paths of the instance it replaced.
    EXPECT_EQ(files->getDefaultResourceRootPath(), dir_.string() + "/");
    EXPECT_EQ(files->fullPathForFilename("map.tmx"), (dir_ / "a/map.tmx").string());
    EXPECT_TRUE(files->fullPathForFilename("bases.plist").empty());
    // The stage is taken as unchanging: a file put there later is not seen.
    write("a/bases.plist");
    EXPECT_TRUE(files->fullPathForFilename("bases.plist").empty());
    EXPECT_FALSE(files->isFileExist("bases.plist"));
    // New search paths look again, for every name.
    write("b/sound.ogg");
    EXPECT_TRUE(files->fullPathForFilename("sound.ogg").empty());
    files->setSearchPaths({"b", "a"});
    EXPECT_EQ(files->fullPathForFilename("bases.plist"), (dir_ / "a/bases.plist").string());
    EXPECT_EQ(files->fullPathForFilename("sound.ogg"), (dir_ / "b/sound.ogg").string());
    // Full paths go to the disk each time.
    const std::string full = (dir_ / "b/late.txt").string();
    EXPECT_TRUE(files->fullPathForFilename(full).empty());
    write("b/late.txt");
    EXPECT_EQ(files->fullPathForFilename(full), full);
}

TEST_F(StageFilesTest, OpeningAStageReadsThroughIt) {
    std::string error;
    ASSERT_TRUE(openGameData(std::string(LARDER_BINARY_DIR) + "/content-stage", "", &error)) << error;
    EXPECT_NE(dynamic_cast<StageFiles*>(eng::FileUtils::getInstance()), nullptr);
}

}  // namespace
