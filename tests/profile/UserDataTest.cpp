/*
 * Checks the masked integer and the rules a player's profile keeps for levels, items, tickets,
 * check-ins, days and gift bags. Several tests walk a table of cases and build a new profile for
 * each row, so no row sees another's changes. The fixture supplies a clock the tests can move, and
 * the save manager is used where a change of day must reach the disk. Some getters also write:
 * reading a result can lengthen its list, reading an item count stores a zero, and reading the
 * play day can advance and save it, so the order of checks matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "ProfileTestSupport.h"
#include "profile/EncryptValue.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder::test {
namespace {

TEST(EncryptValueTest, ReadsBackEveryValueWhileMemoryHoldsAnotherWord) {
    EXPECT_EQ(EncryptValue().get(), 0);
    ::srand48(7);
    for (std::int32_t v : {0, 1, -1, 30, 113, INT_MAX, INT_MIN}) {
        EncryptValue e(v);
        EXPECT_EQ(e.get(), v);
        EXPECT_GE(e.maskWord(), 0);  // lrand48 draws 31 bits
        // The value is the XOR of the two words, so neither may be changed without the other.
        EXPECT_EQ(e.maskedWord() ^ e.maskWord(), v);
    }
    // Over a few draws the stored word differs from the value: it is masked.
    int unmasked = 0;
    // The comparison adds 0 or 1. A mask of zero would leave the word equal to the value, so one
    // match in the sixteen draws is tolerated.
    for (int i = 0; i < 16; ++i) unmasked += EncryptValue(1234).maskedWord() == 1234;
    EXPECT_LT(unmasked, 2);
}

TEST(EncryptValueTest, IncrementRedrawsTheMaskAndWrapsLikeTwosComplement) {
    ::srand48(11);
    EncryptValue e(41);
    // The mask is compared as well as the value, because adding one under the old mask would also
    // read back 42. The fixed seed makes the draws repeatable.
    const std::int32_t oldMask = e.maskWord();
    e.increment();
    EXPECT_EQ(e.get(), 42);
    EXPECT_NE(e.maskWord(), oldMask);
    // Overflow of a signed int is undefined in C++, so the wrap from INT_MAX to INT_MIN can't be
    // left to a plain signed addition.
    EncryptValue top(INT_MAX);
    top.increment();
    EXPECT_EQ(top.get(), INT_MIN);
}

class UserDataTest : public ProfileFixture {};

TEST_F(UserDataTest, AFreshProfileHasTheStartingValues) {
    UserData u;
    EXPECT_EQ(u.getTicket(), 30);
    EXPECT_EQ(u.getMaxTicket(), 30);
    EXPECT_TRUE(u.isFullTicket());
    EXPECT_EQ(u.getNewestLevelId(false), 1);
    EXPECT_EQ(u.getNewestLevelId(true), 1);
    EXPECT_EQ(u.getCheckinDay(), 1);
    EXPECT_EQ(u.getPlayDay(), 1);
    EXPECT_TRUE(u.isPlayMusic());
    EXPECT_TRUE(u.isPlaySFX());
    EXPECT_TRUE(u.isFirstCheckin());
    EXPECT_TRUE(u.isFirstLogin());
    EXPECT_TRUE(u.isFirstLoginSPStage());
    EXPECT_FALSE(u.isShowFoodGiftBag());
    EXPECT_FALSE(u.isUnLockSPLevel());
    EXPECT_FALSE(u.isUseInfinitiTicket());
    EXPECT_EQ(u.getStarRewardIndex(), 1);
    EXPECT_EQ(u.getNewestChapterIndex(), 1);
    EXPECT_EQ(u.giftbagLastDay_, 1);
    // Both mission lists start at their fixed length of nine, not empty.
    EXPECT_EQ(u.missionCompleteList_, std::vector<std::int32_t>(9, 0));
    EXPECT_EQ(u.missionRewardsGet_, std::vector<bool>(9, false));
    EXPECT_EQ(u.giftBagPaymentInfo_, (GiftBagPaymentInfo{1, 0}));
    EXPECT_EQ(u.levelFailInfo_, (LevelFailInfo{1, {}}));
    EXPECT_TRUE(u.getItems().empty());
    EXPECT_EQ(u.getTotalStar(), 0);
    EXPECT_EQ(u.getFirstLoginTime(), kNoon);
    // The next login time is the coming local midnight, not 24 hours after the first login at
    // noon.
    EXPECT_EQ(u.getNextLoginTime(), localTime(2026, 3, 11, 0, 0, 0));
}

TEST_F(UserDataTest, TheUserIdIsFiveRandomDigitsTheTimeAndThreeZeros) {
    UserData u;
    ASSERT_EQ(u.userId_.size(), 16u);
    EXPECT_EQ(u.userId_.find_first_not_of("0123456789abcdef"), std::string::npos);
    char time[16];
    // Eight hex digits padded with zeros, so the lengths are fixed: 5 + 8 + 3 = 16.
    std::snprintf(time, sizeof time, "%08x", static_cast<unsigned>(kNoon));
    EXPECT_EQ(u.userId_.substr(5), std::string(time) + "000");
}

TEST_F(UserDataTest, NewestLevelIsCappedPerStage) {
    struct Case { bool sp; int stored; int expected; };
    // Ordinary levels are capped at 113 and the other stage at 15; the cap itself and values below
    // it come back as stored.
    for (const Case& c : {Case{false, 150, 113}, Case{false, 40, 40}, Case{false, 113, 113},
                          Case{true, 20, 15}, Case{true, 7, 7}}) {
        UserData u;
        u.setNewestLevelId(c.sp, c.stored);
        EXPECT_EQ(u.getNewestLevelId(c.sp), c.expected) << c.sp << " " << c.stored;
    }
}

TEST_F(UserDataTest, LevelResultsKeepTheBestStarAndScore) {
    struct Step { int star, score; int expStar, expScore; };
    UserData u;
    u.setNewestLevelId(false, 50);  // level 5 is an old one: nothing unlocks
    // Star and score keep their best separately: after 2 stars with 900 and 1 star with 1200 the
    // record holds 2 and 1200, a pair no single game reached.
    for (const Step& s : {Step{2, 900, 2, 900}, Step{1, 1200, 2, 1200}, Step{3, 100, 3, 1200}, Step{0, 0, 3, 1200}}) {
        u.setLevelResult(5, false, s.star, s.score);
        EXPECT_EQ(u.getStar(5, false), s.expStar);
        EXPECT_EQ(u.getScore(5, false), s.expScore);
    }
    EXPECT_EQ(u.getNewestLevelId(false), 50);
    // A record with score 0 takes any score, even a lower "best".
    u.getLevelResult(7, false).score = 0;
    u.setLevelResult(7, false, 1, -5);
    EXPECT_EQ(u.getScore(7, false), -5);
}

TEST_F(UserDataTest, FinishingTheNewestLevelUnlocksTheNextOnly) {
    for (bool sp : {false, true}) {
        UserData u;
        u.setNewestLevelId(sp, 5);
        u.setLevelResult(5, sp, 1, 100);
        EXPECT_EQ(u.getNewestLevelId(sp), 6);
        // Level 3 is no longer the newest, so replaying it, even with three stars, unlocks
        // nothing.
        u.setLevelResult(3, sp, 3, 100);
        EXPECT_EQ(u.getNewestLevelId(sp), 6);
        EXPECT_EQ(u.getNewestLevelId(!sp), 1);  // the other stage is untouched
    }
    // Uncapped: the counter can pass the last level, the getter caps it.
    UserData u;
    u.setNewestLevelId(false, 113);
    u.setLevelResult(113, false, 3, 10);
    EXPECT_EQ(u.getNewestLevelId(false), 113);
    u.setLevelResult(114, false, 3, 10);
    EXPECT_EQ(u.getNewestLevelId(false), 113);
}

TEST_F(UserDataTest, ReadingAResultBeyondTheListExtendsItWithZeroRecords) {
    UserData u;
    u.setLevelResult(9, false, 2, 10);
    // The level id is the index, so storing level 9 makes ten entries, with zero records in the
    // gaps.
    ASSERT_EQ(u.getLevelResultList(false).size(), 10u);
    EXPECT_EQ(u.getStar(50, false), 0);
    // The read of level 50 alone made the list grow. The added records are zero, so the total
    // stays at 2.
    EXPECT_EQ(u.getLevelResultList(false).size(), 51u);
    EXPECT_EQ(u.getTotalStar(false), 2);
    EXPECT_EQ(u.getLevelResultList(true).size(), 0u);
    u.setLevelResult(2, true, 3, 10);
    EXPECT_EQ(u.getTotalStar(true), 3);
    EXPECT_EQ(u.getTotalStar(), 5);
}

TEST_F(UserDataTest, ALevelIdOutsideAnyStageTouchesNoList) {
    // Ids from 0 to 9999 are accepted. Since reads extend the list, an unchecked INT_MAX would ask
    // for billions of records and a negative id would index before the start.
    for (int id : {-1, INT_MIN, 10000, 10003, INT_MAX}) {
        UserData u;
        u.setNewestLevelId(false, 3);
        u.setLevelResult(id, false, 3, 500);
        // Reading such an id gives 0 and, unlike a read of a valid id, leaves the list empty.
        EXPECT_EQ(u.getStar(id, false), 0) << id;
        EXPECT_TRUE(u.getLevelResultList(false).empty()) << id;
        EXPECT_EQ(u.getTotalStar(), 0) << id;
        EXPECT_EQ(u.getNewestLevelId(false), 3) << id;
    }
    UserData u;
    u.setLevelResult(9999, true, 1, 5);  // the last id a list may hold
    EXPECT_EQ(u.getLevelResultList(true).size(), 10000u);
    EXPECT_EQ(u.getStar(9999, true), 1);
}

TEST_F(UserDataTest, CheckInRunsAThirtyDayCycle) {
    struct Case { int day; bool completes; int next; };
    // Day 30 completes the cycle and goes back to 1, and a stored day beyond it, such as 45, does
    // the same. Day 29 only moves on to 30.
    for (const Case& c : {Case{30, true, 1}, Case{5, false, 6}, Case{1, false, 2}, Case{29, false, 30},
                          Case{45, true, 1}}) {
        UserData u;
        u.setCheckinDay(c.day);
        // Moves the clock off the time the profile was created, so the check-in time below must
        // come from the call.
        advance(10);
        EXPECT_EQ(u.addCheckinDay(), c.completes) << c.day;
        EXPECT_EQ(u.getCheckinDay(), c.next) << c.day;
        EXPECT_EQ(u.getLastCheckinTime(), now);
    }
}

TEST_F(UserDataTest, ItemCountsIgnoreNonPositiveChangesAndNeverSpendWhatIsNotThere) {
    // spent is the expected result of decItem and counts only for '-'.
    struct Case { int start; char op; int n; int expected; bool spent = true; };
    // Taking 5 of 3 fails and leaves all 3, with no partial spending. Taking -3 changes nothing
    // but still returns true. Only '=' stores a negative count as it is.
    for (const Case& c : {Case{3, '+', 0, 3}, Case{3, '-', -3, 3}, Case{3, '-', 5, 3, false}, Case{3, '-', 3, 0},
                          Case{3, '+', 4, 7}, Case{3, '+', -1, 3}, Case{3, '-', 1, 2}, Case{3, '=', -9, -9},
                          Case{0, '-', 1, 0, false}}) {
        UserData u;
        u.setItem(5, c.start);
        if (c.op == '+') u.addItem(5, c.n);
        if (c.op == '-') {
            EXPECT_EQ(u.decItem(5, c.n), c.spent) << c.start << c.op << c.n;
        }
        if (c.op == '=') u.setItem(5, c.n);
        EXPECT_EQ(u.getItemCount(5), c.expected) << c.start << c.op << c.n;
    }
    UserData u;
    EXPECT_EQ(u.getItemCount(8), 0);
    EXPECT_EQ(u.getItems().count(8), 1u);  // the lookup stores the zero
    u.addItem(9, 2);
    EXPECT_EQ(u.getItemCount(9), 2);
}

TEST_F(UserDataTest, TicketsAreFullAtTheMaximumOrInUnlimitedMode) {
    struct Case { int ticket; bool unlimited; bool full; };
    // Unlimited mode makes 10 tickets count as full without changing the number.
    for (const Case& c : {Case{10, true, true}, Case{10, false, false}, Case{30, false, true}, Case{35, false, true},
                          Case{29, false, false}}) {
        UserData u;
        u.setTicket(c.ticket, false);
        u.setEnableInfinitiTicket(c.unlimited);
        EXPECT_EQ(u.isFullTicket(), c.full) << c.ticket;
        EXPECT_EQ(u.isUseInfinitiTicket(), c.unlimited);
    }
    UserData u;
    // The second argument chooses whether the maximum applies: with true 35 becomes 30, with false
    // it stays, as needed for tickets bought above the limit.
    u.setTicket(35, true);
    EXPECT_EQ(u.getTicket(), 30);
    u.setTicket(35, false);
    EXPECT_EQ(u.getTicket(), 35);
}

TEST_F(UserDataTest, TheFishRewardReturnsAfterAWholeDay) {
    struct Case { std::time_t after; bool ready; };
    // The reward is ready from exactly 86400 s on, not at 86399; a clock set back by 5 s doesn't
    // make it ready.
    for (const Case& c : {Case{86399, false}, Case{86400, true}, Case{0, false}, Case{200000, true}, Case{-5, false}}) {
        UserData u;
        u.setFishRewardLastTime();
        EXPECT_EQ(u.getFishRewardLastTime(), now);
        advance(c.after);
        EXPECT_EQ(u.isAfterADay(), c.ready) << c.after;
        // Takes the move back, so the rows don't add up on the shared clock.
        advance(-c.after);
    }
}

TEST_F(UserDataTest, ThePlayDayAdvancesOncePerLocalDayAndSaves) {
    UserData u;
    SaveManager* sm = SaveManager::getInstance();
    EXPECT_EQ(u.getPlayDay(), 1);
    advance(3600);
    EXPECT_EQ(u.getPlayDay(), 1);
    EXPECT_FALSE(sm->isExistDataFile());  // nothing changed, nothing saved

    setNow(localTime(2026, 3, 11, 0, 0, 0));  // midnight itself counts
    EXPECT_EQ(u.getPlayDay(), 2);
    // The first read moved the boundary to the following midnight, so a second read on the same
    // day must not count again.
    EXPECT_EQ(u.getPlayDay(), 2);
    EXPECT_EQ(u.getNextLoginTime(), localTime(2026, 3, 12, 0, 0, 0));
    ASSERT_TRUE(sm->isExistDataFile());
    UserData reloaded;
    // The getter saved the profile by itself; the test never calls save.
    ASSERT_EQ(sm->load(reloaded), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(reloaded.getPlayDay(), 2);

    // Several days away still count as one more day played.
    setNow(localTime(2026, 3, 20, 9, 0, 0));
    EXPECT_EQ(u.getPlayDay(), 3);
    // A month end.
    setNow(localTime(2026, 3, 31, 23, 0, 0));
    EXPECT_EQ(u.getPlayDay(), 4);
    // The next midnight is worked out from the current time, and on the last day of a month it
    // falls in the next one.
    EXPECT_EQ(u.getNextLoginTime(), localTime(2026, 4, 1, 0, 0, 0));
}

TEST_F(UserDataTest, RecordingADefeatCountsPerLevelOnOneDay) {
    UserData u;
    u.levelFailInfo_.retMap[10003] = 4;
    u.levelFailInfo_.day = 7;  // another day than today
    // The steps a defeat has to take, in this order: compare the stored day with the play day,
    // clear on a difference, then count. Without the reset the 4 for level 10003 would be carried
    // into today.
    if (u.levelFailInfo_.day != u.getPlayDay()) u.resetLevelFailInfo();
    u.levelFailInfo_.retMap[12] += 1;
    // The reset also stamps today's play day, so a second defeat on the same day would add to the
    // map instead of clearing it.
    EXPECT_EQ(u.levelFailInfo_.day, 1);
    EXPECT_EQ(u.levelFailInfo_.retMap, (std::map<std::int32_t, std::int32_t>{{12, 1}}));
}

TEST_F(UserDataTest, GiftBagsAreFoundAndRemovedByFirstMatch) {
    UserData u;
    for (int t : {3, 7, 3, 9}) u.addGiftBagData(t);
    EXPECT_TRUE(u.hasGiftBag(7));
    EXPECT_FALSE(u.hasGiftBag(4));
    // Comparing addresses shows that the first of the two entries of type 3 is found, and that the
    // caller gets the list's own entry, not a copy.
    EXPECT_EQ(&u.getGiftBagData(3), &u.getGiftBagDataList()[0]);
    EXPECT_EQ(u.getGiftBagData(4).type_, 0);  // the shared empty entry
    u.getGiftBagData(4).type_ = 99;           // a caller scribbling on it
    // Each miss hands out the shared entry cleared again, so the 99 written above doesn't show up.
    // A caller must not keep data in it.
    EXPECT_EQ(u.getGiftBagData(5).type_, 0);
    // Only the first 3 goes, so 3, 7, 3, 9 becomes 7, 3, 9; removing the absent 4 changes nothing.
    u.removeGiftBag(3);
    u.removeGiftBag(4);
    std::vector<int> left;
    for (const auto& g : u.getGiftBagDataList()) left.push_back(g.type_);
    EXPECT_EQ(left, (std::vector<int>{7, 3, 9}));
}

TEST_F(UserDataTest, RecipesAndFlagsRemember) {
    UserData u;
    EXPECT_FALSE(u.hadGetRecipeReward(4));
    u.setRecipeReward(4);
    u.setRecipeReward(4);
    EXPECT_TRUE(u.hadGetRecipeReward(4));
    EXPECT_FALSE(u.isUnlockRecipeLevel(12));
    u.unlockRecipeLevel(12);
    EXPECT_TRUE(u.isUnlockRecipeLevel(12));
    // Rewards and unlocked recipes are remembered separately: 4 has its reward taken but is not
    // unlocked.
    EXPECT_FALSE(u.isUnlockRecipeLevel(4));
    u.addStarRewardIndex();
    u.addNewestChapterIndex();
    u.addNewestChapterIndex();
    u.unlockSPLevel();
    // The setters take no value, and their direction differs: the "first" ones turn their flag
    // off, while setShowFoodGiftBag turns its flag on.
    u.setFirstLogin();
    u.setFirstLoginSPStage();
    u.setShowFoodGiftBag();
    u.setFirstCheckin();
    EXPECT_EQ(u.getStarRewardIndex(), 2);
    EXPECT_EQ(u.getNewestChapterIndex(), 3);
    EXPECT_TRUE(u.isUnLockSPLevel());
    EXPECT_FALSE(u.isFirstLogin());
    EXPECT_FALSE(u.isFirstLoginSPStage());
    EXPECT_TRUE(u.isShowFoodGiftBag());
    EXPECT_FALSE(u.isFirstCheckin());
}

}  // namespace
}  // namespace larder::test
