// Items and currencies with the shipped tables: reward texts, booster
// unlocks and states, ticket items, buying goods and checked spends.
#include <gtest/gtest.h>

#include "../content/PackageMount.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "panels/Items.h"
#include "profile/SaveManager.h"
#include "profile/TicketRecoverManager.h"
#include "profile/UserData.h"
#include "util/GameUtils.h"

namespace larder::test {
namespace {


// Gives the tests the shipped tables, a fixed clock, an empty profile and a plain level 1. The
// text tests below do without it because they work from their arguments alone.
class ItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        ASSERT_TRUE(mountBuiltPackage());
        larder::setCurrentTimeSource([] { return std::time_t{1773140400}; });
        *UserData::getInstance() = UserData();
        GameData* play = GameData::getInstance();
        // These fields are put back by hand because the booster test changes the level and the
        // tutorial set, and GameData is shared between tests.
        play->currentLevelId = 1;
        play->spMode = false;
        play->guideLevels.clear();
    }
    void TearDown() override {
        larder::setCurrentTimeSource({});
        unmountBuiltPackage();
        eng::Director::reset();
    }
};

TEST(ItemTextTest, RewardTextsListTheirEntriesInOrderAndSkipWhatIsNotAnEntry) {
    struct Case {
        const char* text;
        items::ItemList want;
    };
    const Case cases[] = {
        {"6:10", {{6, 10}}},
        {"5:100,9:2", {{5, 100}, {9, 2}}},
        {"5:100,7:1", {{5, 100}, {7, 1}}},
        {"", {}},
        {"0:3,12:1", {{0, 3}, {12, 1}}},  // unknown ids are kept: the panel shows them
        {"5:,:3,7:x,8:1", {{8, 1}}},
        {"5:100,", {{5, 100}}},
        {"99999999999:1,4:1", {{4, 1}}},
    };
    // A bad entry is dropped without stopping the ones after it: "5:,:3,7:x,8:1" lacks a count,
    // lacks an id and has a count that is no number, so just 8:1 remains. An id too large for an
    // int is dropped as well, not wrapped to some other item.
    for (const Case& c : cases) EXPECT_EQ(items::parseItemDesc(c.text), c.want) << c.text;
}

TEST(ItemTextTest, PicturesAndUnlockLevelsFollowTheItemId) {
    EXPECT_EQ(items::getItemImageName(7, true), "QD_tishi_Icon_7.png");
    EXPECT_EQ(items::getItemImageName(1, false), "item_icon_1.png");
    // Level 0 means the item has no unlock level, which holds for ids that are not boosters, such
    // as 1, 5 and 10.
    const std::pair<int, int> unlocks[] = {{9, 13}, {8, 21}, {7, 30}, {1, 0}, {5, 0}, {10, 0}};
    for (auto [id, level] : unlocks) EXPECT_EQ(items::getItemUnlockLevel(id), level) << id;
}

TEST_F(ItemsTest, BoosterStatesFollowTheNewestLevelTutorialsAndTheLevelTable) {
    struct Case {
        const char* name;
        int newest;
        int level;
        bool guide;
        int item;
        int want;
    };
    // The newest level decides first: below the booster's unlock level it is locked wherever it is
    // used. The later rows use newest level 30, which reaches the highest unlock level, so what
    // they get comes from the level being played.
    const Case cases[] = {
        {"newest 12: the energy booster is locked", 12, 12, false, 9, items::kLocked},
        {"newest 12: same colour locked", 12, 12, false, 8, items::kLocked},
        {"newest 12: add steps locked", 12, 12, false, 7, items::kLocked},
        {"newest 13: energy open", 13, 13, false, 9, items::kAvailable},
        {"a tutorial level: not here", 30, 5, true, 7, items::kNotThisLevel},
        {"a tutorial level 13: energy still allowed", 30, 13, true, 9, items::kAvailable},
        {"same colour where the level table forbids it", 30, 4, false, 8, items::kNotThisLevel},
        {"same colour where the level table allows it", 30, 22, false, 8, items::kAvailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData::getInstance()->setNewestLevelId(false, c.newest);
        GameData* play = GameData::getInstance();
        play->currentLevelId = c.level;
        // The set {-1} is not empty but contains no level used here, so the row counts as an
        // ordinary level.
        play->guideLevels = c.guide ? std::set<int>{c.level} : std::set<int>{-1};
        EXPECT_EQ(items::getItemState(c.item), c.want);
    }
}

TEST_F(ItemsTest, TicketItemsAddBeyondTheMaximumAndNeedToBeOwned) {
    UserData* profile = UserData::getInstance();
    // Two below the maximum of 30, so that a five-ticket item has to go past it: 28 + 5 = 33. A
    // cap would show as 30.
    profile->setTicket(28, false);
    EXPECT_FALSE(items::useTicketItem(items::kTicket5)) << "none owned: nothing happens";
    EXPECT_EQ(profile->getTicket(), 28);
    profile->addItem(items::kTicket5, 1);
    EXPECT_TRUE(items::useTicketItem(items::kTicket5));
    EXPECT_EQ(profile->getTicket(), 33) << "above the maximum of 30";
    EXPECT_EQ(profile->getItemCount(items::kTicket5), 0);
    profile->addItem(items::kInfinitiTicket, 1);
    EXPECT_TRUE(items::useTicketItem(items::kInfinitiTicket));
    EXPECT_TRUE(profile->isUseInfinitiTicket());
}

TEST_F(ItemsTest, GoodsAreBoughtOnlyWithTheDiamondsToPayForThem) {
    UserData* profile = UserData::getInstance();
    // Enough for two units at 12 but not for a third: 30 - 2 * 12 leaves 6.
    profile->setItem(items::kDiamond, 30);
    // goods 2: one five-ticket pack for 12 diamonds a unit
    EXPECT_EQ(items::buyItemsByGoodsId(2, 2), (items::ItemList{{items::kTicket5, 2}}));
    EXPECT_EQ(profile->getItemCount(items::kDiamond), 6);
    EXPECT_EQ(profile->getItemCount(items::kTicket5), 2);
    // A refused purchase returns an empty list, the same as an unknown goods id below, so the
    // caller cannot tell the two apart from the result.
    EXPECT_TRUE(items::buyItemsByGoodsId(2, 1).empty()) << "6 diamonds do not pay 12";
    EXPECT_EQ(profile->getItemCount(items::kDiamond), 6) << "nothing spent";
    EXPECT_EQ(profile->getItemCount(items::kTicket5), 2) << "nothing bought";
    EXPECT_TRUE(items::buyItemsByGoodsId(999, 1).empty()) << "no such goods";
    // The profile holds no gold, so even a spend of 1 must be refused and leave the count alone.
    EXPECT_FALSE(items::trySpend(items::kGold, 1));
    EXPECT_EQ(profile->getItemCount(items::kGold), 0) << "a spend never goes below zero";
}

TEST_F(ItemsTest, TheItemTableNamesEveryItem) {
    for (int id = 1; id <= 10; ++id) {
        EXPECT_FALSE(items::getItemName(id).empty()) << id;
        EXPECT_FALSE(items::getItemDescription(id).empty()) << id;
    }
    // An id outside the table gives an empty name. That matters because parseItemDesc keeps
    // unknown ids, so one can reach a panel.
    EXPECT_TRUE(items::getItemName(11).empty());
}

}  // namespace
}  // namespace larder::test
