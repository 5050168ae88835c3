/*
 * Opens a small set of tables through the catalogue all.dbc and checks what GameData works out
 * from them, such as the star limit, the guide levels and the texts of the energy alert. SetUp
 * writes the tables before opening the catalogue, since its rows decide which files are loaded.
 * GameData, UserData and the host interface are shared by the whole process, so what a test
 * changes there is reset in SetUp or put back at its end.
 */
#include "TableFixture.h"
#include "hostapi/HostInterface.h"
#include "data/GameData.h"
#include "profile/UserData.h"

using namespace larder;

class GameDataTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        std::string levelHeader = "id:integer";
        for (int c = 1; c <= 15; ++c) levelHeader += ",c" + std::to_string(c) + ":integer";
        // A row is the id, 14 zeros and the value under test, which lands in column 15, the last
        // of the 16.
        auto level = [](int id, long long star4) {
            std::string row = std::to_string(id);
            for (int c = 1; c < 15; ++c) row += ",0";
            return row + "," + std::to_string(star4) + "\n";
        };
        table("all.dbc", "id:integer,file:string\n4,level.dbc\n17,guide.dbc\n9,text.dbc\n");
        table("text.dbc", "id:integer,note:string,text:string\n10,,Tickets are full\n13,,Soup is ready\n");
        table("level.dbc", levelHeader + "\n" + level(1, 0) + level(2, 1) + level(3, -4) + level(10002, 5) +
                               level(4, 0x100000000LL));
        table("guide.dbc", "id:integer,level:integer\n1,1\n2,3\n3,3\n");
        DBCManage::getInstance()->openAllDBC("all.dbc");
        initGameText("text.dbc");
        GameData* g = GameData::getInstance();
        // GameData outlives a single test, so values set by an earlier one would show through
        // without these resets.
        g->guideLevels.clear();
        g->spMode = false;
        g->currentLevelId = 0;
    }
};

TEST_F(GameDataTest, RealLevelIds) {
    EXPECT_EQ(GameData::getRealLevelId(7, true), 10007);
    EXPECT_EQ(GameData::getRealLevelId(7, false), 7);
    // A special level's id is its level plus 10000, so they begin at 10001. 10000 itself would
    // stand for level 0 and is treated as an ordinary id.
    EXPECT_EQ(GameData::getLevelId(10007), 7);
    EXPECT_EQ(GameData::getLevelId(10000), 10000);
    EXPECT_EQ(GameData::getLevelId(10001), 1);
    EXPECT_FALSE(GameData::isSPLevel(10000));
    EXPECT_TRUE(GameData::isSPLevel(10001));
    GameData* g = GameData::getInstance();
    g->currentLevelId = 12;
    g->spMode = true;
    EXPECT_EQ(g->getRealLevelId(), 10012);
}

TEST_F(GameDataTest, FourStarLevels) {
    struct Case {
        int level;
        bool sp;
        int stars;
    };
    // Only a positive value in column 15 gives a fourth star: 1 and 5 do, 0 and -4 do not, and
    // level 9 has no row at all. The low 32 bits of 2^32 are zero, so a 32-bit read of level 4
    // would answer 3.
    const Case cases[] = {{1, false, 3}, {2, false, 4}, {3, false, 3}, {2, true, 4},
                          {9, false, 3}, {4, false, 4}};
    // Level 10002 is special level 2; level 4's column holds 2^32: a 64-bit check.
    for (const Case& c : cases) EXPECT_EQ(GameData::getMaxStar(c.level, c.sp), c.stars) << c.level << c.sp;
}

TEST_F(GameDataTest, GuideLevelsComeFromTheGuideTableOutsideSpecialMode) {
    GameData* g = GameData::getInstance();
    g->currentLevelId = 3;
    EXPECT_TRUE(g->isGuideLevel());
    g->currentLevelId = 2;
    EXPECT_FALSE(g->isGuideLevel());
    g->currentLevelId = 1;
    // Level 1 is in the guide table, so the answer turns on the mode alone.
    g->spMode = true;
    EXPECT_FALSE(g->isGuideLevel());
    EXPECT_EQ(g->guideLevels, (std::set<int>{1, 3}));
}

TEST_F(GameDataTest, WinStarPositions) {
    const auto& p = GameData::getInstance()->getWinStarPositions();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].x, 200);
    EXPECT_EQ(p[1].y, 807);
    EXPECT_EQ(p[2].x, 520);
    EXPECT_EQ(p[2].y, 792);
}

TEST_F(GameDataTest, EnergyAlertIsScheduledOnlyWhileTicketsAreShort) {
    auto host = std::make_unique<larder::RecordingHost>();
    // install takes ownership; the raw pointer is for reading the recorded calls and is not used
    // once another host is installed.
    larder::RecordingHost* calls = host.get();
    larder::HostInterface::install(std::move(host));
    larder::UserData* profile = larder::UserData::getInstance();
    const int before = profile->getTicket();

    profile->setTicket(0, false);
    GameData::getInstance()->sendEnergyAlert();
    ASSERT_EQ(calls->calls().size(), 1u);
    const auto& push = calls->calls()[0];
    EXPECT_EQ(push.method, "pushNotification");
    ASSERT_EQ(push.args.size(), 4u);
    // Texts 13 and 10 of text.dbc, in that order.
    EXPECT_EQ(std::get<std::string>(push.args[1]), "Soup is ready");
    EXPECT_EQ(std::get<std::string>(push.args[2]), "Tickets are full");
    EXPECT_GT(std::get<int>(push.args[3]), 0);

    calls->clear();
    profile->setTicket(profile->getMaxTicket(), false);
    GameData::getInstance()->sendEnergyAlert();
    EXPECT_TRUE(calls->calls().empty());

    profile->setTicket(before, false);
    larder::HostInterface::install(nullptr);
}
