/*
 * Checks what the statistics hooks and the play record hand on when a game is played. The fixture
 * installs a sink on the statistics singleton that appends each report to a vector in the fixture,
 * and tests compare that vector with the expected hook names and fields. The play record tests
 * reuse the fixture and add a clock set by hand, so a won level travels from the record through
 * the singleton into the same vector. Sink and current level live in singletons shared between
 * tests, so the teardown has to undo both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "ProfileTables.h"
#include "data/GameData.h"
#include "profile/PlayRecord.h"
#include "profile/Statistics.h"

namespace larder::test {
namespace {

struct Report {
    std::string hook;
    Config fields;
};

class RecordingSink : public StatisticsSink {
public:
    explicit RecordingSink(std::vector<Report>* out) : out_(out) {}
    void report(const std::string& hook, const Config& fields) override { out_->push_back({hook, fields}); }

private:
    // Not owned: the singleton owns the sink, while the vector belongs to the fixture so that
    // tests can read it directly.
    std::vector<Report>* out_;
};

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Statistics::getInstance()->setSink(std::make_unique<RecordingSink>(&reports));
        GameData::getInstance()->currentLevelId = 12;
    }
    void TearDown() override {
        // The singleton outlives the fixture, so the sink must go before the vector it points to
        // is destroyed.
        Statistics::getInstance()->setSink(nullptr);
        GameData::getInstance()->currentLevelId = 0;
    }
    std::vector<Report> reports;
};

TEST_F(StatisticsTest, WithoutABackEndEveryHookTakesItsArguments) {
    Statistics* s = Statistics::getInstance();
    // Replaces the sink from SetUp, so nothing can reach reports any more; what matters is that
    // the calls below return normally without one.
    s->setSink(nullptr);
    s->init();
    s->onEvent("logo");
    s->triggerEvent("recipe");
    s->postGameStart();
    s->postGameWinStat(Config::object());
    s->postGameLoseStat("exit_game");
    s->payBegin(3);
    s->pay(3);
    s->payEnd();
    s->buy(3, 2);
    s->onPurchase(5, 100, 10.0);  // no item table open: an empty name
    s->onUse(7);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(s->getLevelId(), "lv_12");
}

TEST_F(StatisticsTest, ItemsAreReportedByTheirNameFromTheItemTable) {
    ProfileTables tables;
    // Row 21 of the index table names item.dbc, and the id passed to a hook is then looked up
    // there: 5 gives "gold".
    tables.table("all.dbc", "id:integer,file:string\n21,item.dbc\n");
    tables.table("item.dbc", "id:integer,name:string,desc:string\n5,gold,coins\n7,spoon,a booster\n");
    tables.open();
    Statistics* s = Statistics::getInstance();
    s->onPurchase(5, 200, 12.5);
    s->onUse(7);
    // An unknown id is still reported, with an empty name, which is why three reports are
    // expected.
    s->onUse(99);  // no such row
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].hook, "onPurchase");
    EXPECT_EQ(reports[0].fields, (Config{{"item", "gold"}, {"count", 200}, {"price", 12.5}}));
    EXPECT_EQ(reports[1].fields, (Config{{"item", "spoon"}}));
    EXPECT_EQ(reports[2].fields, (Config{{"item", ""}}));
}

TEST_F(StatisticsTest, AnItemTableWithoutANameColumnGivesEmptyNames) {
    ProfileTables tables;
    tables.table("all.dbc", "id:integer,file:string\n21,item.dbc\n");
    tables.table("item.dbc", "id:integer,price:integer\n5,300\n");
    tables.open();
    EXPECT_EQ(Statistics::itemName(5), "");
}

TEST_F(StatisticsTest, GameHooksCarryTheCurrentLevel) {
    Statistics* s = Statistics::getInstance();
    s->postGameStart();
    // The level is read when a hook runs, not kept from the start: the first report says lv_12,
    // the second lv_13.
    GameData::getInstance()->currentLevelId = 13;
    s->postGameLoseStat("replay_game");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].fields, (Config{{"level", "lv_12"}}));
    EXPECT_EQ(reports[1].fields, (Config{{"level", "lv_13"}, {"reason", "replay_game"}}));
}

class PlayRecordTest : public StatisticsTest {
protected:
    // Declared before the record, because members are initialised in this order and the record's
    // clock reads this one.
    std::clock_t clockNow = 0;
    PlayRecord record{[this] { return clockNow; }};
};

TEST_F(PlayRecordTest, SkillCastsAreCountedPerHero) {
    for (int i = 0; i < 3; ++i) record.recordCastSkill(1);
    record.recordCastPassiveSkill(0);
    record.recordCastPassiveSkill(0);
    record.recordCastSkill(10);
    const Config& r = record.record();
    EXPECT_EQ(r.at("CastSkill_1"), 3);
    EXPECT_EQ(r.at("CastPassiveSkill_0"), 2);
    EXPECT_EQ(r.at("CastSkill_10"), 1);
    // Keys appear with the first cast, so a missing key stands for zero and at() on it would
    // throw.
    EXPECT_FALSE(r.contains("CastSkill_0"));  // a hero that never cast
    EXPECT_FALSE(r.contains("CastPassiveSkill_1"));
}

TEST_F(PlayRecordTest, AWonLevelHandsTheWholeRecordToTheStatistics) {
    clockNow = 5 * PlayRecord::kTicksPerSecond;
    record.recordStart();
    record.recordItems({7, 9});
    record.recordCastSkill(2);
    clockNow += 95 * PlayRecord::kTicksPerSecond + 999999;  // 95.99 s of play
    record.recordBeginScore(6, 2, 4200);
    clockNow += 3 * PlayRecord::kTicksPerSecond;
    record.recordEndScore(3, 6100);

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].hook, "postGameStart");
    EXPECT_EQ(reports[1].hook, "postGameWinStat");
    // playTime runs from recordStart to recordBeginScore and drops the fraction: 95 s and 999999
    // ticks give 95. bonusTime runs from there to recordEndScore, 3 s.
    const Config expected = {{"items", {7, 9}}, {"CastSkill_2", 1}, {"step", 6},     {"preStar", 2},
                             {"preScore", 4200}, {"playTime", 95},  {"star", 3},     {"score", 6100},
                             {"bonusTime", 3}};
    EXPECT_EQ(record.record(), expected);
    EXPECT_EQ(reports[1].fields.at("record"), expected);
    EXPECT_EQ(reports[1].fields.at("level"), "lv_12");
    // Raw clock readings are kept apart from the record; the exact comparison above would fail if
    // they were in it.
    EXPECT_EQ(record.timing().at("startTime"), 5 * PlayRecord::kTicksPerSecond);
    EXPECT_TRUE(record.timing().contains("beginBounsTime"));
}

TEST_F(PlayRecordTest, ChosenBoostersMayBeNone) {
    record.recordItems({});
    // Choosing nothing is stored as an empty array, not as null or a missing key.
    EXPECT_TRUE(record.record().at("items").is_array());
    EXPECT_TRUE(record.record().at("items").empty());
}

}  // namespace
}  // namespace larder::test
