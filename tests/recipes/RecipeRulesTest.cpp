// The recipe book's rules with the shipped recipe table: parts, the single
// payment (also when two recipes share a level), where a tap on a level cell
// leads, and the carousel's scale and snap.
#include <gtest/gtest.h>

#include <ctime>

#include "../content/PackageMount.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/RecipeInfo.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "panels/CustomEvents.h"
#include "panels/Items.h"
#include "panels/RecipeBook.h"
#include "profile/UserData.h"
#include "util/CoverFlowView.h"
#include "util/GameUtils.h"

namespace larder::test {
namespace {

// Recipe 0 is made of levels 1, 2, 3, 4, 5 and special level 1 and pays
// 200 gold and an energy booster; recipe 1 shares level 3 and pays 10
// diamonds.
const std::vector<int> kSoup = {1, 2, 3, 4, 5, 10001};
// Level 3 is the one entry found in both lists, so collecting it last can complete both recipes
// with a single tap.
const std::vector<int> kTart = {3, 6, 7, 8, 9, 10};

// Each test starts from a new director, a mounted package, a fixed clock and an empty profile. The
// reward listener copies each shown reward into shown, so a test can count payments as the player
// would see them, next to the item counts in the profile.
class RecipeRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because the listener below is added to the dispatcher of the
        // director that exists after it.
        eng::Director::reset();
        ASSERT_TRUE(mountBuiltPackage());
        larder::setCurrentTimeSource([] { return std::time_t{1773140400}; });
        *UserData::getInstance() = UserData();
        // Recipe rows kept from an earlier test are dropped once the package is mounted, so the
        // next question reads the mounted table.
        RecipeInfo::reset();
        GameData* play = GameData::getInstance();
        // Level 7, normal mode and enter mode 2 are start values that a successful tap would
        // change. The tap test expects exactly these after a locked tap, and other values after a
        // playable one.
        play->currentLevelId = 7;
        play->spMode = false;
        play->stageEnterMode = 2;
        rewards = eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            events::kShowReward, [this](eng::EventCustom* e) { shown.push_back(events::payloadRecord<events::RewardList>(e)); });
    }
    // The clock gets an empty source again, and the recipe rows go before the package they were
    // read from. The listener's lambda holds this, so the director is reset before the fixture
    // goes away.
    void TearDown() override {
        larder::setCurrentTimeSource({});
        RecipeInfo::reset();
        unmountBuiltPackage();
        eng::Director::reset();
    }
    // Stars on a level by real id.
    static void star(int realId, int stars) {
        // A real id is split into the level id and the special flag the profile stores by: 10001
        // becomes level 1 with the flag set, while 4 stays level 4 without it.
        UserData::getInstance()->setLevelResult(GameData::getLevelId(realId), GameData::isSPLevel(realId), stars, 1000);
    }
    // The top star count is asked for per level, so the helper stays right when levels differ in
    // their maximum.
    static void starAll(const std::vector<int>& levels) {
        for (int l : levels) star(l, GameData::getMaxStar(GameData::getLevelId(l), GameData::isSPLevel(l)));
    }
    // This unlocks parts directly in the profile and goes round tapRecipeLevel, so a test can
    // prepare five collected parts and leave the paying tap for itself.
    static void collect(const std::vector<int>& levels) {
        for (int l : levels) UserData::getInstance()->unlockRecipeLevel(l);
    }
    static int gold() { return UserData::getInstance()->getItemCount(items::kGold); }
    static int diamonds() { return UserData::getInstance()->getItemCount(items::kDiamond); }

    eng::EventListenerCustom* rewards = nullptr;
    std::vector<events::RewardList> shown;
};

TEST(RecipeInfoText, PartLevelsAreTheWholeNumbersOfTheList) {
    // A piece counts only if it is a whole positive number that fits an int. In "1,,x,3,-4,5.5,9"
    // the empty piece, x, -4 and 5.5 drop out and 1, 3, 9 remain in order; 99999999999 is too
    // large and is skipped, not cut down to a limit.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"1,2,3,4,5,10001", {1, 2, 3, 4, 5, 10001}},
        {"", {}},
        {"7", {7}},
        {"1,,x,3,-4,5.5,9", {1, 3, 9}},
        {"99999999999,2", {2}},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(RecipeInfo::splitLevels(text), want) << text;
}

TEST_F(RecipeRulesTest, TheTableGivesEachRecipeItsSixLevels) {
    RecipeInfo* info = RecipeInfo::getInstance();
    EXPECT_EQ(info->getRecipeConditionLevels(0), kSoup);
    EXPECT_EQ(info->getRecipeConditionLevels(1), kTart);
    // An unknown or negative recipe id gives an empty list, so callers can loop over the result
    // without checking the id first.
    EXPECT_TRUE(info->getRecipeConditionLevels(99).empty());
    EXPECT_TRUE(info->getRecipeConditionLevels(-1).empty());
    for (int recipe : info->getRecipeIds())
        EXPECT_EQ(info->getRecipeConditionLevels(recipe).size(), 6u) << recipe;
    EXPECT_TRUE(info->isRecipeConditionLevel(3));
    EXPECT_TRUE(info->isRecipeConditionLevel(10001));
    EXPECT_FALSE(info->isRecipeConditionLevel(113));
}

TEST_F(RecipeRulesTest, FullyStarredButUntappedPartsAreCollectableAndNothingIsPaid) {
    EXPECT_FALSE(RecipeBook::canCollectRecipe());
    // One part short of its stars: not collectable as a whole.
    starAll({1, 2, 3, 5, 10001});
    // Two stars leave level 4 one short, which is enough to hold back the whole recipe although
    // the other five parts are ready.
    star(4, 2);
    EXPECT_FALSE(RecipeBook::canCollectRecipe());
    // A collected part counts whatever the stars say.
    collect({4});
    // Level 4 still has two stars here; it passes because it is already collected, while the other
    // five pass by their stars.
    EXPECT_TRUE(RecipeBook::canCollectRecipe());
    *UserData::getInstance() = UserData();
    starAll({1, 2, 3, 5, 10001});
    star(4, 2);
    EXPECT_FALSE(RecipeBook::canCollectRecipe());
    // The second result for the same level has to raise the stored two stars to three, or the
    // recipe would stay uncollectable.
    star(4, 3);
    const int before = gold();
    EXPECT_TRUE(RecipeBook::canCollectRecipe());
    // Being collectable and being collected are separate: stars make canCollectRecipe true, but
    // this number counts tapped parts, and payment depends on that count.
    EXPECT_EQ(RecipeBook::getRecipePartNumber(0), 0);
    EXPECT_FALSE(RecipeBook::checkRecipeReward(0));
    EXPECT_TRUE(RecipeBook::getRecipeReward(0).empty()) << "no payment before the parts are collected";
    // The sweep over the recipes must hold back as well, not just the direct request for recipe 0
    // above.
    EXPECT_TRUE(RecipeBook::payCompleteRecipes().empty());
    EXPECT_EQ(gold(), before);
    EXPECT_FALSE(UserData::getInstance()->hadGetRecipeReward(0));
}

TEST_F(RecipeRulesTest, StarStatsAddTheLevelsEarnedAndMostStars) {
    star(1, 3);
    star(2, 1);
    const auto [earned, most] = RecipeBook::getLevelsStarStat(0);
    // Level 1 gives 3 and level 2 gives 1; the four unplayed parts add nothing to the earned sum
    // but still add their maximum to the other one.
    EXPECT_EQ(earned, 4);
    int expectMost = 0;
    for (int l : kSoup) expectMost += GameData::getMaxStar(GameData::getLevelId(l), GameData::isSPLevel(l));
    EXPECT_EQ(most, expectMost);
    EXPECT_TRUE(RecipeBook::isEnoughStar(1));
    EXPECT_FALSE(RecipeBook::isEnoughStar(2));
    EXPECT_FALSE(RecipeBook::isEnoughStar(10001));
    // No special level was played, so an entry in this list could only come from the questions
    // above about 10001.
    EXPECT_EQ(UserData::getInstance()->getLevelResultList(true).size(), 0u) << "asking adds no records";
}

TEST_F(RecipeRulesTest, TheSixthPartPaysTheRewardOnce) {
    starAll(kSoup);
    UserData::getInstance()->unlockSPLevel();
    collect({1, 2, 3, 4, 5});
    // The counts are taken before the tap and the checks compare differences, so whatever a new
    // profile starts with does not matter.
    const int gold0 = gold(), boosters0 = UserData::getInstance()->getItemCount(9);
    std::vector<int> paid;
    // The out parameter receives the ids of the recipes this tap completed, here just recipe 0.
    EXPECT_EQ(RecipeBook::tapRecipeLevel(10001, &paid), RecipeBook::Tap::Collected);
    EXPECT_EQ(paid, std::vector<int>{0});
    EXPECT_EQ(gold(), gold0 + 200);
    EXPECT_EQ(UserData::getInstance()->getItemCount(9), boosters0 + 1);
    EXPECT_TRUE(UserData::getInstance()->hadGetRecipeReward(0));
    ASSERT_EQ(shown.size(), 1u);
    // The whole reward arrives as one event with pairs of item id and count, not as one event per
    // item.
    EXPECT_EQ(shown[0], (events::RewardList{{5, 200}, {9, 1}}));
    // Nothing pays twice: not a second tap, not a direct ask, not a sweep.
    EXPECT_EQ(RecipeBook::tapRecipeLevel(10001, &paid), RecipeBook::Tap::Nothing);
    EXPECT_TRUE(RecipeBook::getRecipeReward(0).empty());
    EXPECT_TRUE(RecipeBook::payCompleteRecipes().empty());
    EXPECT_EQ(gold(), gold0 + 200);
    EXPECT_EQ(shown.size(), 1u);
    // Recipe 0 is paid and no longer counts. Recipe 1 has stars on level 3 alone, so nothing else
    // is ready.
    EXPECT_FALSE(RecipeBook::canCollectRecipe());
}

TEST_F(RecipeRulesTest, APartSharedByTwoRecipesPaysBoth) {
    starAll(kSoup);
    starAll(kTart);
    // Level 3 is left out of both lists, which leaves each recipe at five of six parts.
    collect({1, 2, 4, 5, 10001});
    collect({6, 7, 8, 9, 10});
    const int gold0 = gold(), diamonds0 = diamonds();
    std::vector<int> paid;
    EXPECT_EQ(RecipeBook::tapRecipeLevel(3, &paid), RecipeBook::Tap::Collected);
    // One tap has to look at every recipe that holds the level. Stopping at the first match would
    // pay the 200 gold and leave out the 10 diamonds.
    EXPECT_EQ(paid, (std::vector<int>{0, 1}));
    EXPECT_EQ(gold(), gold0 + 200);
    EXPECT_EQ(diamonds(), diamonds0 + 10);
    EXPECT_TRUE(UserData::getInstance()->hadGetRecipeReward(0));
    EXPECT_TRUE(UserData::getInstance()->hadGetRecipeReward(1));
    EXPECT_EQ(RecipeBook::recipesOfLevel(3), (std::vector<int>{0, 1}));
}

TEST_F(RecipeRulesTest, ATapLeadsWhereTheLevelStands) {
    struct Case {
        const char* what;
        int level;          // real id tapped
        int newest;         // newest normal level
        int newestSp;       // newest special level
        bool spOpen;        // the special stage is open
        RecipeBook::Tap want;
        int playLevel;      // the play state after the tap
        bool playSp;
        int enterMode;
    };
    // The newest level itself is still playable, so 6 of 6 plays and 7 of 6 is locked. A special
    // part needs the stage open as well as its own newest id: 10001 passes with newest special 1,
    // 10002 does not. Playing writes level, mode and enter mode 5; a locked tap leaves 7, false
    // and 2.
    const Case cases[] = {
        {"played, not fully starred", 2, 6, 1, false, RecipeBook::Tap::Play, 2, false, 5},
        {"the newest level itself", 6, 6, 1, false, RecipeBook::Tap::Play, 6, false, 5},
        {"beyond the newest level", 7, 6, 1, false, RecipeBook::Tap::Locked, 7, false, 2},
        {"special part, stage still locked", 10001, 20, 1, false, RecipeBook::Tap::Locked, 7, false, 2},
        {"special part, stage open", 10001, 20, 1, true, RecipeBook::Tap::Play, 1, true, 5},
        {"special part beyond the newest special", 10002, 20, 1, true, RecipeBook::Tap::Locked, 7, false, 2},
    };
    for (const Case& c : cases) {
        // Each row needs its own profile and play state. Without the restart, level 2 and enter
        // mode 5 from the first row would still stand when a locked row expects 7 and 2.
        TearDown();
        SetUp();
        // One star keeps level 2 short of its maximum; with full stars the tap would collect the
        // part instead of leading to play.
        star(2, 1);
        UserData* profile = UserData::getInstance();
        profile->setNewestLevelId(false, c.newest);
        profile->setNewestLevelId(true, c.newestSp);
        if (c.spOpen) profile->unlockSPLevel();
        EXPECT_EQ(RecipeBook::tapRecipeLevel(c.level), c.want) << c.what;
        GameData* play = GameData::getInstance();
        EXPECT_EQ(play->currentLevelId, c.playLevel) << c.what;
        EXPECT_EQ(play->spMode, c.playSp) << c.what;
        EXPECT_EQ(play->stageEnterMode, c.enterMode) << c.what;
        // Neither playing nor being locked may collect the part as a side effect.
        EXPECT_FALSE(profile->isUnlockRecipeLevel(c.level)) << c.what;
    }
}

TEST_F(RecipeRulesTest, WithoutTheRecipeTableTheBookIsEmptyAndAsksAgainLater) {
    DBCManage::release();
    // Releasing the tables is not enough, since RecipeInfo may still hold rows it has read.
    RecipeInfo::reset();
    EXPECT_TRUE(RecipeInfo::getInstance()->getRecipeIds().empty());
    EXPECT_TRUE(RecipeInfo::getInstance()->getRecipeConditionLevels(0).empty());
    EXPECT_FALSE(RecipeBook::canCollectRecipe());
    EXPECT_TRUE(RecipeBook::payCompleteRecipes().empty());
    EXPECT_TRUE(RecipeBook::getRecipeReward(0).empty());
    // The tables come later (a package mounted after the first question): they are read then.
    DBCManage::getInstance()->openAllDBC("all.dbc");
    // RecipeInfo is not reset after the tables open, so this passes only if the earlier empty
    // answer was not kept as final.
    EXPECT_EQ(RecipeInfo::getInstance()->getRecipeConditionLevels(0), kSoup);
}

// --- the carousel ---------------------------------------------------------------

TEST(CoverFlowScale, CardsShrinkWithDistanceAndNeverGrowBack) {
    struct Case {
        float d;
        float scale;
    };
    // Distance 220, factor 0.4: 0.6 from one card away on, however far.
    const Case cases[] = {{0, 1},     {110, 0.8f},  {-110, 0.8f}, {220, 0.6f},
                          {550, 0.6f}, {1100, 0.6f}, {-1100, 0.6f}, {2000, 0.6f}};
    // Half a card away loses half the factor: 110 of 220 gives 1 - 0.4 * 0.5 = 0.8, the same on
    // both sides. Past 220 the share stays at 1, so 2000 still gives 0.6.
    for (const Case& c : cases) EXPECT_NEAR(CoverFlowView::cardScale(c.d, 220, 0.4f), c.scale, 1e-5) << c.d;
    EXPECT_EQ(CoverFlowView::cardZOrder(0), 1000);
    // The order falls by 22 over 220 pixels and ignores the side, so nearer cards are drawn over
    // farther ones.
    EXPECT_EQ(CoverFlowView::cardZOrder(-220), 978);
    EXPECT_GT(CoverFlowView::cardZOrder(100), CoverFlowView::cardZOrder(300));
}

// Six cards stand 220 apart in a view 720 wide and 400 high, with card 0 in the middle. The
// selection callback fills picked, which is how a test learns that the carousel has come to rest.
class CoverFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director* d = eng::Director::getInstance();
        d->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
        eng::Scene* scene = eng::Scene::create();
        flow = CoverFlowView::create(eng::Rect(0, 0, 720, 400), 220, 0.4f);
        ASSERT_NE(flow, nullptr);
        for (int i = 0; i < 6; ++i) {
            eng::Node* card = eng::Node::create();
            card->setContentSize({160, 160});
            flow->addCard(card, 0, i);
        }
        // The first card is set before the callback is, so this placement cannot put an entry into
        // picked.
        flow->startMiddleIndex(0);
        flow->setSelectionCallback([this](eng::Node* card, int index) {
            picked.push_back(index);
            EXPECT_EQ(card, flow->getCardByIndex(index));
        });
        scene->addChild(flow);
        d->runWithScene(scene);
        d->step(1.0f / 60);
    }
    void TearDown() override { eng::Director::reset(); }
    // A drag from the middle in `moves` steps of `step` pixels, then let go.
    void drag(int moves, float step) {
        // No frame is stepped between these touches, so the cases differ in the number and length
        // of the moves alone.
        eng::EventDispatcher* e = eng::Director::getInstance()->getEventDispatcher();
        eng::Vec2 at{360, 200};
        e->dispatchTouch(eng::EventTouch::Code::Began, 1, at);
        for (int i = 0; i < moves; ++i) {
            at.x += step;
            e->dispatchTouch(eng::EventTouch::Code::Moved, 1, at);
        }
        e->dispatchTouch(eng::EventTouch::Code::Ended, 1, at);
    }
    void settle() {
        // The wait ends at the first report or after 240 frames, which is four seconds. It does
        // not fail by itself, so the caller has to check picked.
        for (int i = 0; i < 240 && picked.empty(); ++i) eng::Director::getInstance()->step(1.0f / 60);
    }

    CoverFlowView* flow = nullptr;
    std::vector<int> picked;
};

TEST_F(CoverFlowTest, TheMiddleCardIsLargestAndInFront) {
    EXPECT_EQ(flow->getCurCardIndex(), 0);
    EXPECT_FLOAT_EQ(flow->getCardByIndex(0)->getScale(), 1);
    // Card 1 is one full distance away and already at the smallest scale, so card 5 has the same
    // size.
    EXPECT_FLOAT_EQ(flow->getCardByIndex(1)->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(flow->getCardByIndex(5)->getScale(), 0.6f);
    EXPECT_GT(flow->getCardByIndex(0)->getLocalZOrder(), flow->getCardByIndex(1)->getLocalZOrder());
    EXPECT_EQ(flow->getCardByIndex(6), nullptr);
    EXPECT_EQ(flow->getCardByIndex(-1), nullptr);
    flow->startMiddleIndex(3);
    EXPECT_EQ(flow->getCurCardIndex(), 3);
    EXPECT_FLOAT_EQ(flow->getCardByIndex(3)->getScale(), 1);
}

TEST_F(CoverFlowTest, AFlingSnapsToTheNearestCardAndReportsIt) {
    struct Case {
        const char* what;
        int moves;
        float step;
        int index;
    };
    // The slow drags end at the nearest card: 205 / 220 is about 0.93 and gives card 1, 345 / 220
    // is about 1.57 and gives card 2. The fling moves just 150, so its speed carries it on until
    // the last card stops it. The push to the right ends at card 0, as there is none before it.
    const Case cases[] = {
        {"a slow drag of 205 to the left: the second card", 41, -5, 1},
        {"a slow drag of 105: back to the first", 20, -5, 0},
        {"a slow drag of 345: the third card", 69, -5, 2},
        {"a fling to the left runs to the last card", 1, -150, 5},
        {"pushed right past the first card", 1, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        // SetUp does not empty picked, and an entry left from the previous row would make settle
        // return at once.
        picked.clear();
        SetUp();
        drag(c.moves, c.step);
        settle();
        ASSERT_EQ(picked.size(), 1u);
        EXPECT_EQ(picked[0], c.index);
        EXPECT_EQ(flow->getCurCardIndex(), c.index);
        // The snapped card stands in the middle, at full size.
        eng::Node* card = flow->getCardByIndex(c.index);
        // Cards are placed inside the moving container, so the two positions add up to the place
        // in the view; 360 is half of its width.
        EXPECT_NEAR(flow->getContainer()->getPositionX() + card->getPositionX(), 360, 0.5);
        EXPECT_FLOAT_EQ(card->getScale(), 1);
        EXPECT_FALSE(flow->isDecelerating());
    }
}

TEST_F(CoverFlowTest, ATouchOutsideTheViewIsNotTheCarousels) {
    eng::EventDispatcher* e = eng::Director::getInstance()->getEventDispatcher();
    // The view ends at a height of 400, so a touch at 900 begins outside it, and the long move to
    // the left must not scroll it either.
    e->dispatchTouch(eng::EventTouch::Code::Began, 1, {360, 900});
    e->dispatchTouch(eng::EventTouch::Code::Moved, 1, {100, 900});
    e->dispatchTouch(eng::EventTouch::Code::Ended, 1, {100, 900});
    // With nothing picked this runs the full 240 frames, so a late snap would be noticed too.
    settle();
    EXPECT_TRUE(picked.empty());
    EXPECT_FLOAT_EQ(flow->getContainer()->getPositionX(), 0);
}

}  // namespace
}  // namespace larder::test
