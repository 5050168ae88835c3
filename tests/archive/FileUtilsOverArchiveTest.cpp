/*
 * Checks that lookups through FileUtils turn to an archive first and to the disk second once
 * MPQFileUtils is installed. The fixture lays out a resource root on disk, and the tests set
 * search paths on the plain FileUtils before initMPQFileUtils replaces the global instance and
 * takes over its settings. DBCManage loads its tables through the same route. When the archive
 * cannot be used, the former instance has to stay in place.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "archive/MPQFileUtils.h"
#include "data/DBCManage.h"
#include "data/TableCsv.h"

using namespace larder;

class FileUtilsOverArchive : public ::testing::Test {
protected:
    FileUtilsOverArchive() : dir("mpqfu") {}
    void SetUp() override {
        eng::FileUtils::setInstance(nullptr);
        eng::FileUtils* fu = eng::FileUtils::getInstance();
        fu->setDefaultResourceRootPath(dir.str() + "res");
        fu->setWritablePath(dir.str() + "w");
        std::filesystem::create_directories(dir.path() / "res" / "ui");
        dir.write("res/ui/disk.png", "on disk only");
        // Also put into the archive with other content by the first test, so the text that comes
        // back tells which source won.
        dir.write("res/ui/both.png", "disk copy");
        DBCManage::release();
    }
    void TearDown() override {
        DBCManage::release();
        MPQFileUtils::uninstall();
        eng::FileUtils::setInstance(nullptr);
    }
    TempDir dir;
};

TEST_F(FileUtilsOverArchive, TheArchiveComesFirstThroughTheSearchPaths) {
    std::string path = dir.str() + "w/data.mpq";
    std::filesystem::create_directories(dir.path() / "w");
    auto big = textBytes(20000, 5);
    ASSERT_TRUE(writeArchive(path, {{"ui/both.png", bytesOf("archive copy")},
                                    {"data/big.txt", big},
                                    {"ui/only.png", bytesOf("in archive")}}));
    // Set before the archive is installed: the new instance has to take these paths over, since
    // short names such as both.png are found only through them.
    eng::FileUtils::getInstance()->setSearchPaths(MPQFileUtils::gameSearchPaths());
    ASSERT_TRUE(MPQFileUtils::initMPQFileUtils(path));
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    ASSERT_EQ(fu, MPQFileUtils::getInstance());
    EXPECT_EQ(fu->getWritablePath(), dir.str() + "w/");  // settings carried over

    EXPECT_EQ(fu->getStringFromFile("both.png"), "archive copy");
    EXPECT_EQ(fu->getDataFromFile("big.txt"), big);
    EXPECT_EQ(fu->getDataFromFile("data/big.txt"), big);  // an archive path as it stands
    // A hit in the archive resolves to the archive's own relative name, while a hit on disk gives
    // a full path.
    EXPECT_EQ(fu->fullPathForFilename("only.png"), "ui/only.png");
    EXPECT_TRUE(fu->isFileExist("only.png"));
    EXPECT_EQ(fu->getStringFromFile("disk.png"), "on disk only");  // not in the archive
    EXPECT_EQ(fu->fullPathForFilename("disk.png"), dir.str() + "res/ui/disk.png");
    // No such file is on disk; what follows the resource root, ui/only.png, is found in the
    // archive.
    EXPECT_TRUE(fu->isFileExist(dir.str() + "res/ui/only.png"));  // full path under the root
    EXPECT_FALSE(fu->isFileExist("nowhere.png"));
    EXPECT_TRUE(fu->getDataFromFile("nowhere.png").empty());
    EXPECT_FALSE(fu->isFileExist("Only.png"));  // case-sensitive
    // Offset 3 skips "in " and the length of 4 stops after "arch".
    auto part = MPQFileUtils::getInstance()->getDataFromMPQ("only.png", 3, 4);
    EXPECT_EQ(std::string(part.begin(), part.end()), "arch");
}

TEST_F(FileUtilsOverArchive, TablesLoadFromTheArchive) {
    std::string path = dir.str() + "w/data.mpq";
    std::filesystem::create_directories(dir.path() / "w");
    auto all = buildTableFromCsv("id:integer,file:string\n4,level.dbc\n", "all.csv", false);
    auto level = buildTableFromCsv("id:integer,name:string\n1,soup\n", "level.csv", true);
    ASSERT_TRUE(all.ok && level.ok);
    ASSERT_TRUE(writeArchive(path, {{"data/all.dbc", all.bytes}, {"data/level.dbc", level.bytes}}));
    eng::FileUtils::getInstance()->setSearchPaths(MPQFileUtils::gameSearchPaths());
    ASSERT_TRUE(MPQFileUtils::initMPQFileUtils(path));
    // The index row 4,level.dbc makes the second table available as database 4.
    DBCManage::getInstance()->openAllDBC("all.dbc");
    ASSERT_NE(DBCManage::getInstance()->getDataBase(4), nullptr);
    // Row with id 1, then column 1 counted from zero, which is the name.
    EXPECT_STREQ(DBCManage::getInstance()->getDataBase(4)->search(1)[1].toString(), "soup");
}

TEST_F(FileUtilsOverArchive, WithoutAUsableArchiveTheEngineKeepsItsOwn) {
    eng::FileUtils::getInstance()->setSearchPaths({"ui"});
    eng::FileUtils* before = eng::FileUtils::getInstance();
    dir.write("w/broken.mpq", std::string(300000, 'x'));
    // Three ways to fail: no file at all, a file without a valid header, and a folder where the
    // file should be.
    const std::string cases[] = {dir.str() + "w/none.mpq", dir.str() + "w/broken.mpq", dir.str() + "w"};
    for (const std::string& path : cases) {
        EXPECT_FALSE(MPQFileUtils::initMPQFileUtils(path)) << path;
        EXPECT_EQ(eng::FileUtils::getInstance(), before) << path;
        EXPECT_EQ(MPQFileUtils::getInstance(), nullptr) << path;
    }
    // The kept instance still has its own search path, ui, and so serves the copy on disk.
    EXPECT_EQ(eng::FileUtils::getInstance()->getStringFromFile("both.png"), "disk copy");
}
