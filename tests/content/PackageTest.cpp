// The built package: the archive mounts, the catalogue opens, and every
// table the code reads so far has the rows and columns it reads.
#include <gtest/gtest.h>

#include "PackageMount.h"
#include "archive/MPQFileUtils.h"
#include "data/DBCManage.h"
#include "data/GameText.h"
#include "data/MatchThreeData.h"
#include "engine/core/FileUtils.h"

using namespace larder;

namespace {

class PackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mounted = mountBuiltPackage();
    }
    static void TearDownTestSuite() {
        unmountBuiltPackage();
    }
    static bool mounted;
};
bool PackageTest::mounted = false;

TEST_F(PackageTest, TheArchiveMountsAndTheCatalogueListsTheTextTable) {
    ASSERT_TRUE(mounted);
    const DBC* text = DBCManage::getInstance()->getDataBase("text.dbc");
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->getRowCount(), 0);
}

TEST_F(PackageTest, TextsTheCodeAsksForExist) {
    for (int id : {10, 13}) EXPECT_FALSE(getGameText(id).empty()) << "text " << id;
}

TEST_F(PackageTest, BoardParametersArePositive) {
    for (int index : {1, 2, 3}) EXPECT_GT(MatchThreeData::getParaValue(index), 0.0f) << "parameter " << index;
}

}  // namespace
