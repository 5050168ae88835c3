// The recipe book in the real flow: opened from the map's recipe button,
// its cards and cells for the player's stars, a collected part paid once,
// a locked level's tip, and a playable level's cell back to the map with
// that level's start panel open.
#include "../app/FlowTestSupport.h"
#include "data/RecipeInfo.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Text.h"
#include "profile/SaveManager.h"
#include "panels/Items.h"
#include "panels/RecipeBook.h"
#include "panels/RewardPanel.h"
#include "scenes/CoverScene2.h"
#include "scenes/RecipeScene.h"
#include "util/CoverFlowView.h"
#include "util/ScalableLabel.h"

namespace larder::test {
namespace {

class RecipeSceneTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        RecipeInfo::reset();
    }
    void TearDown() override {
        FlowTest::TearDown();
        RecipeInfo::reset();
    }
    // A returning player whose first `passed` levels are won with 3 stars
    // except those given in `fewer` (level, stars).
    void player(int passed, std::vector<std::pair<int, int>> fewer = {}) {
        UserData* profile = UserData::getInstance();
        profile->setFirstLogin();
        for (int level = 1; level <= passed; ++level) {
            int stars = 3;
            for (auto [l, s] : fewer)
                if (l == level) stars = s;
            profile->setLevelResult(level, false, stars, 100000 + level);
        }
        profile->setNewestLevelId(false, passed + 1);
    }
    void toMap() {
        extractBefore("1");
        start();
        ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
        tap({360, 640});
        ASSERT_GT(stepUntil([&] { return map() != nullptr && map()->isGlobalTouchEnable(); }), 0);
    }
    void toBook() {
        toMap();
        // The map opens the newest level's start panel by itself: close it first.
        ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0);
        tap(centreOf(startPanel()->getWidget("Button_x")));
        ASSERT_GT(stepUntil([&] { return !startPanel()->isVisible(); }), 0);
        eng::ui::Widget* button = map()->getHomeWidget("cai_pu");
        ASSERT_NE(button, nullptr);
        tap(centreOf(button));
        ASSERT_GT(stepUntil([&] { return book() != nullptr && !inTransition(); }), 0);
        ASSERT_EQ(tag(), Recipe);
    }
    RecipeScene* book() { return running<RecipeScene>(); }
    // The recipe button's dot (it stands on the map, above the icon animations).
    eng::Node* dot() { return map()->getChildByName("cai_pu_hong_dian"); }
    std::string text(eng::Node* root, const std::string& name) {
        auto* t = dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(root, name));
        return t != nullptr ? t->getString() : "?";
    }
};

TEST_F(RecipeSceneTest, TheMapsButtonOpensTheBookAtTheFirstRecipe) {
    player(3);
    toBook();
    EXPECT_EQ(book()->getShownRecipe(), 0);
    EXPECT_EQ(book()->getCoverFlow()->getCardCount(), static_cast<int>(RecipeInfo::getInstance()->getRecipeIds().size()));
    EXPECT_EQ(text(book()->getLayout(), "cai_min"), "Tomato Soup");
    EXPECT_EQ(countEvent("recipe"), 1);
    // The cells of recipe 0 carry their levels; none collected yet.
    const std::vector<int> levels = RecipeInfo::getInstance()->getRecipeConditionLevels(0);
    for (int part = 0; part < 6; ++part) {
        eng::ui::Widget* cell = book()->getLevelCell(part);
        ASSERT_NE(cell, nullptr) << part;
        EXPECT_EQ(cell->getTag(), levels[static_cast<std::size_t>(part)]);
        EXPECT_TRUE(cell->isVisible());
    }
    // The special part stands in a cell of its own.
    EXPECT_EQ(book()->getLevelCell(5), book()->getWidget("Pin_Tu_6_sp"));
    // Levels 1 to 3 are fully starred: collectable, so the mark shows instead of the number.
    eng::ui::Widget* first = book()->getLevelCell(0);
    EXPECT_TRUE(eng::ui::Helper::seekWidgetByName(first, "ke_ling_qu")->isVisible());
    EXPECT_FALSE(eng::ui::Helper::seekWidgetByName(first, "guan_ka_zi")->isVisible());
    eng::ui::Widget* fourth = book()->getLevelCell(3);
    EXPECT_FALSE(eng::ui::Helper::seekWidgetByName(fourth, "ke_ling_qu")->isVisible());
    EXPECT_EQ(text(fourth, "guan_ka_zi"), "4");
}

TEST_F(RecipeSceneTest, CardsAreWhiteWithAllSixPartsAndDarkOtherwise) {
    struct Case {
        const char* what;
        std::vector<int> collected;
        bool white;
        const char* count;
    };
    const Case cases[] = {
        {"six of six", {1, 2, 3, 4, 5, 10001}, true, "6/6"},
        {"five of six", {1, 2, 3, 4, 5}, false, "5/6"},
        {"none", {}, false, "0/6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        player(3);
        for (int l : c.collected) UserData::getInstance()->unlockRecipeLevel(l);
        toBook();
        eng::Node* card = book()->getCard(0);
        ASSERT_NE(card, nullptr);
        eng::Node* picture = eng::ui::Helper::seekWidgetByName(card, "cai");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getColor(), c.white ? eng::Color3B::WHITE : eng::Color3B::BLACK);
        EXPECT_EQ(picture->getOpacity(), c.white ? 255 : 200);
        EXPECT_EQ(text(card, "xing"), c.count);
        if (book()->getBling() != nullptr) EXPECT_EQ(book()->getBling()->isVisible(), c.white);
    }
}

TEST_F(RecipeSceneTest, TheLastPartPaysOnceAndShowsTheStamp) {
    player(6);
    UserData::getInstance()->unlockSPLevel();
    UserData::getInstance()->setLevelResult(1, true, GameData::getMaxStar(1, true), 5000);
    for (int l : {1, 2, 3, 4}) UserData::getInstance()->unlockRecipeLevel(l);
    toBook();
    const int gold = UserData::getInstance()->getItemCount(items::kGold);
    EXPECT_FALSE(book()->getWidget("yi_ling_qu")->isVisible());
    // Level 5 and the special level are collected by tapping their cells.
    for (int part : {4, 5}) {
        eng::ui::Widget* cell = book()->getLevelCell(part);
        tap(centreOf(cell));
        step();
        EXPECT_FALSE(book()->getLevelCell(part)->isVisible()) << "a collected part uncovers the dish";
    }
    EXPECT_EQ(UserData::getInstance()->getItemCount(items::kGold), gold + 200);
    EXPECT_TRUE(UserData::getInstance()->hadGetRecipeReward(0));
    EXPECT_TRUE(book()->getWidget("yi_ling_qu")->isVisible());
    EXPECT_EQ(text(book()->getCard(0), "xing"), "6/6");
    // Shown again, or tapped again, nothing more is paid.
    book()->updateUI(0, true);
    book()->onLevelCellTapped(10001);
    EXPECT_EQ(UserData::getInstance()->getItemCount(items::kGold), gold + 200);
    // Saved at once.
    UserData saved;
    ASSERT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
    EXPECT_TRUE(saved.hadGetRecipeReward(0));
    EXPECT_TRUE(saved.isUnlockRecipeLevel(10001));
}

TEST_F(RecipeSceneTest, ThePaidRewardShowsInTheBookAndFliesIntoItsCounters) {
    player(6);
    UserData::getInstance()->unlockSPLevel();
    UserData::getInstance()->setLevelResult(1, true, GameData::getMaxStar(1, true), 5000);
    for (int l : {1, 2, 3, 4, 5}) UserData::getInstance()->unlockRecipeLevel(l);
    toBook();
    const int gold = UserData::getInstance()->getItemCount(items::kGold);
    RewardPanel* panel = book()->getRewardPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    tap(centreOf(book()->getLevelCell(5)));
    step();
    ASSERT_TRUE(panel->isOpen()) << "the reward the sixth part paid";
    EXPECT_EQ(panel->getPage(), (events::RewardList{{items::kGold, 200}, {items::kEnergy, 1}}));
    eng::ui::Widget* get = eng::ui::Helper::seekWidgetByName(panel->getLayout(), "ling_qu");
    ASSERT_GT(stepUntil([&] { return get->isVisible() && get->getScale() == 1.0f; }), 0);
    tap(centreOf(get));
    // The gold flies to the book's gold counter (which then shows it), the
    // booster into its bag; the panel closes.
    ASSERT_GT(stepUntil([&] { return !panel->isVisible(); }), 0);
    EXPECT_EQ(text(book()->getLayout(), "jin_bi_shu"), std::to_string(gold + 200));
    for (int k : {0, 1})
        EXPECT_FALSE(eng::ui::Helper::seekWidgetByName(panel->getCell(k), "icon")->isVisible()) << "cell " << k << " flew";
}

TEST_F(RecipeSceneTest, ALockedLevelShowsTheTipAndGoesNowhere) {
    player(3);
    toBook();
    // The special part while the special stage is closed, then level 5 beyond the newest (4).
    for (int part : {5, 4}) {
        book()->onLevelCellTapped(book()->getLevelCell(part)->getTag());
        steps(4);
        ASSERT_NE(book(), nullptr) << part;
        ASSERT_NE(book()->getLockedTip(), nullptr);
        EXPECT_TRUE(book()->getLockedTip()->isVisible());
        EXPECT_EQ(tag(), Recipe);
    }
    EXPECT_FALSE(UserData::getInstance()->isUnlockRecipeLevel(5));
}

TEST_F(RecipeSceneTest, APlayableLevelOpensTheMapWithItsStartPanel) {
    player(6, {{2, 1}});
    toBook();
    tap(centreOf(book()->getLevelCell(1)));  // level 2, one star
    ASSERT_GT(stepUntil([&] { return map() != nullptr && startPanelShown(); }), 0);
    EXPECT_EQ(GameData::getInstance()->currentLevelId, 2);
    EXPECT_FALSE(GameData::getInstance()->spMode);
    EXPECT_FALSE(map()->isSpecial());
}

TEST_F(RecipeSceneTest, AFlingOnTheCarouselShowsTheRecipeItStopsAt) {
    player(3);
    toBook();
    CoverFlowView* flow = book()->getCoverFlow();
    const eng::Vec2 middle = flow->convertToWorldSpace({360, 200});
    eng::EventDispatcher* e = director()->getEventDispatcher();
    e->dispatchTouch(eng::EventTouch::Code::Began, 1, middle);
    eng::Vec2 at = middle;
    for (int i = 0; i < 44; ++i) {
        at.x -= 5;
        e->dispatchTouch(eng::EventTouch::Code::Moved, 1, at);
    }
    e->dispatchTouch(eng::EventTouch::Code::Ended, 1, at);
    ASSERT_GT(stepUntil([&] { return book()->getShownRecipe() == 1; }, 2 * kFramesPerSecond), 0);
    EXPECT_EQ(text(book()->getLayout(), "cai_min"), "Berry Tart");
    EXPECT_EQ(book()->getLevelCell(5), book()->getWidget("Pin_Tu_6")) << "a normal sixth part";
    // The close button goes back to the map.
    tap(centreOf(book()->getWidget("cha")));
    ASSERT_GT(stepUntil([&] { return map() != nullptr; }), 0);
}

TEST_F(RecipeSceneTest, TheMapMarksTheButtonWhenARecipeIsReady) {
    player(5);
    toMap();
    ASSERT_NE(dot(), nullptr);
    EXPECT_FALSE(dot()->isVisible());
    TearDown();
    SetUp();
    player(5);
    UserData::getInstance()->unlockSPLevel();
    UserData::getInstance()->setLevelResult(1, true, GameData::getMaxStar(1, true), 5000);
    toMap();
    ASSERT_NE(dot(), nullptr);
    EXPECT_TRUE(dot()->isVisible());
}

}  // namespace
}  // namespace larder::test
