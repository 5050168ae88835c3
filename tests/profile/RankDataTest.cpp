/*
 * Checks the lookup of a level's three best scores and names, and the place a score earns among
 * them. RankData reads small tables that the tests write and open through ProfileTables. One test
 * also sets a score in the shared profile and then puts the profile back.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ProfileTables.h"
#include "profile/RankData.h"
#include "profile/UserData.h"

namespace larder::test {
namespace {

class RankDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ids in this index lead to the files: 30 to the rank table, 2 to the text table.
        tables.table("all.dbc", "id:integer,file:string\n30,rank.dbc\n2,text.dbc\n");
        tables.table("rank.dbc",
                     "id:integer,s1:integer,s2:integer,s3:integer,n1:string,n2:string,n3:string\n"
                     "4,5000,4000,3000,Ada,Bo,Cy\n"
                     "10002,900,800,700,Dee,Eve,Fay\n");
        tables.table("text.dbc", "id:integer,note:string,text:string\n15,,Me\n");
        tables.open();
    }
    ProfileTables tables;
};

TEST_F(RankDataTest, ScoresAndNamesOfTheThreePlaces) {
    // Special level n is row 10000 + n, so special level 2 reads row 10002. Places run from 1 to
    // 3; another place or a missing row gives 0 and an empty name.
    struct Case { int level; bool sp; int i; int score; const char* name; };
    for (const Case& c : {Case{4, false, 1, 5000, "Ada"}, Case{4, false, 2, 4000, "Bo"}, Case{4, false, 3, 3000, "Cy"},
                          Case{4, false, 0, 0, ""}, Case{4, false, 4, 0, ""}, Case{4, false, -1, 0, ""},
                          Case{2, true, 1, 900, "Dee"}, Case{2, true, 3, 700, "Fay"},
                          Case{2, false, 1, 0, ""},  // normal level 2 has no row
                          Case{4, true, 1, 0, ""}}) {
        EXPECT_EQ(RankData::getScore(c.level, c.sp, c.i), c.score) << c.level << c.sp << c.i;
        EXPECT_EQ(RankData::getName(c.level, c.sp, c.i), c.name) << c.level << c.sp << c.i;
    }
    ASSERT_NE(RankData::getData(10002), nullptr);
    EXPECT_EQ(RankData::getData(10002)[1].toInt(), 900);
    EXPECT_EQ(RankData::getData(3), nullptr);
    EXPECT_EQ(RankData::getMyName(), "Me");
}

TEST_F(RankDataTest, APlaceForEveryScore) {
    // Below third place, 100 full points cost one place: 2901 gives 3 + 99 / 100 = 3, and 2900
    // gives 4. Zero is set apart as 10000. For INT_MIN the gap is 2147486648, too big for a 32-bit
    // int, and the place is 3 + 21474866.
    struct Case { int score; int rank; };
    for (const Case& c : {Case{6000, 1}, Case{5000, 1}, Case{4500, 2}, Case{4000, 2}, Case{3000, 3}, Case{2950, 3},
                          Case{2901, 3}, Case{2900, 4}, Case{2850, 4}, Case{100, 32}, Case{0, 10000}, Case{-100, 34},
                          Case{INT_MIN, 21474869}}) {
        EXPECT_EQ(RankData::getRank(4, false, c.score), c.rank) << c.score;
    }
    EXPECT_EQ(RankData::getRank(2, true, 750), 3);
    EXPECT_EQ(RankData::getRank(2, true, 0), 10000);
}

TEST_F(RankDataTest, ThePlayersOwnPlaceComesFromTheProfile) {
    UserData* u = UserData::getInstance();
    const UserData saved = *u;
    u->getLevelResult(4, false).score = 4100;
    EXPECT_EQ(RankData::getMyScore(4, false), 4100);
    EXPECT_EQ(RankData::getMyRank(4, false), 2);
    EXPECT_EQ(RankData::getMyRank(5, false), 1);  // no table row: every score is on top
    *u = saved;
}

TEST(RankDataTablesTest, ARankTableOfTheWrongShapeReadsAsEmpty) {
    ProfileTables tables;
    tables.table("all.dbc", "id:integer,file:string\n30,rank.dbc\n");
    // Too few columns, and names where scores belong.
    tables.table("rank.dbc", "id:integer,s1:string,s2:integer\n4,Ada,4000\n");
    tables.open();
    // Text in a score column reads as 0, while its neighbour still reads as 4000.
    EXPECT_EQ(RankData::getScore(4, false, 1), 0);
    EXPECT_EQ(RankData::getScore(4, false, 2), 4000);
    EXPECT_EQ(RankData::getScore(4, false, 3), 0);
    EXPECT_EQ(RankData::getName(4, false, 1), "");
    EXPECT_EQ(RankData::getName(4, false, 3), "");
}

}  // namespace
}  // namespace larder::test
