// What the end of a level writes into the profile and onto disk: the
// rewards of first and repeated wins, and the failure count of a play day.
#include <gtest/gtest.h>

#include "../support/TempDir.h"
#include "board/LevelEnd.h"
#include "data/GameData.h"
#include "engine/core/FileUtils.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"
#include "util/GameUtils.h"

using namespace larder;

namespace {

using larder::LevelEnd;
using larder::UserData;
using larder::VictoryRecord;

// Plays the end of a level against a real profile and save file in a temporary directory. Each
// test prepares the profile singleton, stores a victory or a defeat, then compares the result, the
// profile in memory and a copy read back from disk. Profile, game data, file utilities and clock
// are shared by the whole process, so they are set before each test, and all but the game data are
// put back after it.
class LevelEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::setInstance(nullptr);
        // The path must be set on the fresh instance before anything is stored, or the save would
        // go to another directory.
        eng::FileUtils::getInstance()->setWritablePath(dir.str());
        larder::setCurrentTimeSource([] { return std::time_t{1773140400}; });
        *UserData::getInstance() = UserData();
        GameData::getInstance()->starsImproved = false;
        GameData::getInstance()->justLost = false;
    }
    void TearDown() override {
        *UserData::getInstance() = UserData();
        larder::setCurrentTimeSource({});
        // Drops the instance that holds this test's directory, so that later tests do not write
        // there.
        eng::FileUtils::setInstance(nullptr);
    }
    static UserData onDisk() {
        UserData saved;
        // An EXPECT, since an ASSERT can only be used in a function returning void. After a failed
        // load the caller still gets a profile and its own checks go on.
        EXPECT_EQ(larder::SaveManager::getInstance()->load(saved), larder::SaveManager::LoadResult::Loaded);
        return saved;
    }
    TempDir dir{"level-end"};
};

TEST_F(LevelEndTest, WinsPayAsTheirHistorySays) {
    struct Case {
        const char* name;
        int bestBefore, starsBefore;  // 0, 0: never won
        int tickets;
        int stars, score;
        int wantTickets, wantStars, wantScore, wantMode;
        bool wantReward, wantImproved;
    };
    // A first win with three stars adds 5 tickets up to 30: 20 becomes 25 and 28 becomes 30, but
    // 33 is not cut back. Stars and score keep their best separately, so 3 stars with 2500 after 1
    // star with 3000 leaves 3 stars and 3000.
    const Case cases[] = {
        {"first win, three stars: 5 tickets", 0, 0, 20, 3, 5000, 25, 3, 5000, 6, true, false},
        {"first three stars never above the maximum", 0, 0, 28, 3, 5000, 30, 3, 5000, 6, true, false},
        {"tickets above the maximum are kept", 0, 0, 33, 3, 5000, 33, 3, 5000, 6, true, false},
        {"at the maximum nothing more", 0, 0, 30, 3, 5000, 30, 3, 5000, 6, true, false},
        {"first win with two stars: no tickets", 0, 0, 20, 2, 3000, 20, 2, 3000, 6, false, false},
        {"a replay with more stars", 3000, 1, 20, 3, 2500, 20, 3, 3000, 3, false, true},
        {"a replay with fewer stars keeps the best", 3000, 2, 20, 1, 4000, 20, 2, 4000, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *UserData::getInstance() = UserData();
        // The replay that improves its stars sets this flag, and the case after it expects false,
        // so it must not carry over.
        GameData::getInstance()->starsImproved = false;
        UserData* profile = UserData::getInstance();
        profile->setNewestLevelId(false, 5);
        if (c.bestBefore > 0) profile->setLevelResult(5, false, c.starsBefore, c.bestBefore);
        // Read after the earlier result is stored, so a replay is measured against the newest
        // level as it stood just before the win.
        const int newest = profile->getNewestLevelId(false);
        profile->setTicket(c.tickets, false);

        const VictoryRecord r = LevelEnd::storeVictory(5, false, c.stars, c.score, 40);
        EXPECT_TRUE(r.saved);
        EXPECT_EQ(r.previousBest, c.bestBefore);
        EXPECT_EQ(r.previousStars, c.starsBefore);
        EXPECT_EQ(GameData::getInstance()->previousStars, c.starsBefore);
        // The flag follows the first three-star win and not the number of tickets: it is set even
        // at 30, where none is added.
        EXPECT_EQ(r.ticketReward, c.wantReward);
        EXPECT_EQ(r.stageEnterMode, c.wantMode);
        EXPECT_EQ(GameData::getInstance()->starsImproved, c.wantImproved);
        EXPECT_EQ(r.coins, 40);
        // Runs the same checks on the profile in memory and on the one read from disk, so a change
        // that was never saved shows up.
        for (UserData p : {*profile, onDisk()}) {
            EXPECT_EQ(p.getTicket(), c.wantTickets);
            EXPECT_EQ(p.getStar(5, false), c.wantStars);
            EXPECT_EQ(p.getScore(5, false), c.wantScore);
            // The profile is new in each case, so 40 is exactly this win's coins; replays pay them
            // too.
            EXPECT_EQ(p.getItemCount(LevelEnd::kCoinItem), 40);
            // Winning the newest level opens the next; a replay opens nothing.
            EXPECT_EQ(p.getNewestLevelId(false), c.bestBefore == 0 ? 6 : newest);
            // The daily mission of first three-star wins counts with the tickets.
            ASSERT_GT(p.missionCompleteList_.size(), 0u);
            EXPECT_EQ(p.missionCompleteList_[0], c.wantReward ? 1 : 0);
        }
    }
}

TEST_F(LevelEndTest, AWinLeavesTheWelcomePresentOfTheFirstVisitToBeTaken) {
    // A level won before the present was taken (the developer entry goes
    // straight into a level) does not end the first visit, whatever the
    // state of the first check-in.
    for (const bool checkedIn : {false, true}) {
        SCOPED_TRACE(checkedIn ? "checked in before" : "first check-in pending");
        *UserData::getInstance() = UserData();
        UserData* profile = UserData::getInstance();
        ASSERT_TRUE(profile->isFirstLogin());
        // After this call isFirstCheckin returns false, which is why the last check expects the
        // opposite of checkedIn.
        if (checkedIn) profile->setFirstCheckin();
        EXPECT_TRUE(LevelEnd::storeVictory(1, false, 3, 5000, 40).saved);
        EXPECT_TRUE(profile->isFirstLogin());
        EXPECT_TRUE(onDisk().isFirstLogin());
        EXPECT_EQ(profile->isFirstCheckin(), !checkedIn) << "a win leaves the check-in's hint alone too";
    }
}

TEST_F(LevelEndTest, ACoinRewardOutOfRangeIsPaidAsNothingOrTheMost) {
    EXPECT_EQ(LevelEnd::storeVictory(1, false, 1, 100, -7).coins, 0);
    EXPECT_EQ(UserData::getInstance()->getItemCount(LevelEnd::kCoinItem), 0);
    // 2 to the power of 40 does not fit a signed 32-bit count, so the reward stops at 2147483647
    // and does not wrap around.
    EXPECT_EQ(LevelEnd::storeVictory(1, false, 1, 100, std::int64_t{1} << 40).coins, 2147483647);
}

TEST_F(LevelEndTest, DefeatsCountPerLevelAndStartAgainOnANewPlayDay) {
    UserData* profile = UserData::getInstance();
    EXPECT_TRUE(LevelEnd::storeDefeat(3));
    EXPECT_TRUE(LevelEnd::storeDefeat(3));
    EXPECT_TRUE(LevelEnd::storeDefeat(10002));
    // SetUp cleared this flag, so the defeats above have set it.
    EXPECT_TRUE(GameData::getInstance()->justLost);
    EXPECT_EQ(profile->levelFailInfo_.retMap[3], 2);
    EXPECT_EQ(onDisk().levelFailInfo_.retMap, (std::map<std::int32_t, std::int32_t>{{3, 2}, {10002, 1}}));
    EXPECT_EQ(profile->getScore(3, false), 0) << "a defeat stores no result";

    profile->setPlayDay(profile->getPlayDay() + 1);
    // The first defeat of the new day discards all the old counts: level 3 starts again at 1
    // instead of reaching 3, and the entry for 10002 is gone.
    EXPECT_TRUE(LevelEnd::storeDefeat(3));
    EXPECT_EQ(profile->levelFailInfo_.day, profile->getPlayDay());
    EXPECT_EQ(onDisk().levelFailInfo_.retMap, (std::map<std::int32_t, std::int32_t>{{3, 1}}));
}

}  // namespace
