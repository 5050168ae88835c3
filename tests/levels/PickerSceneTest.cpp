// The level picker, opened as a developer host opens it (the game set up,
// the picker the first screen): a button for every key of the level table,
// special rows included, the grid's places and title sizes, grey buttons
// for levels without a map, and a level started from its start panel
// without the map's top bar.
#include "../app/FlowTestSupport.h"
#include "data/DBC.h"
#include "data/DBCManage.h"
#include "data/TableId.h"
#include "engine/core/RandomSource.h"
#include "engine/media/ui/Button.h"
#include "panels/ComingLaterPanel.h"
#include "panels/TicketPanel.h"
#include "profile/TicketRecoverManager.h"
#include "tools/DetectionTmxScene.h"
#include "scenes/LoadingScene.h"
#include "tools/DeveloperScenes.h"
#include "tools/TestTmxScene.h"

namespace larder::test {
namespace {

// Checks the level picker on two levels. The PickerRules tests call its static sizing, placing and
// colour functions directly, without starting the game. The scene tests start the whole game
// through openPicker, step frames until a screen or panel is ready, then tap, pick or press keys
// and read the outcome from the running scene and the shared GameData and UserData. Expected
// button places and title sizes come from the same static functions, so the rules tests are what
// pin the actual numbers.
class PickerSceneTest : public FlowTest {
protected:
    // The developer scenes are registered before startGame because the options ask for one of them
    // as the first screen. A failed assertion in here leaves this helper only, not the test that
    // called it.
    void openPicker() {
        registerDeveloperScenes();
        StartOptions options;
        options.packageDir = package.string();
        options.writableDir = writable.string();
        options.scene = TestTmx;
        options.boardSeed = 7;
        eng::FileUtils::getInstance()->setSearchPaths(
            {std::string(LARDER_TEST_DATA) + "/frontscenes/" + skeletonSet + "/", ""});
        std::string error;
        ASSERT_TRUE(startGame(options, &error)) << error;
        // Once this has passed, tests can use picker() straight away.
        ASSERT_GT(stepUntil([&] { return picker() != nullptr; }), 0);
    }
    // Null while another scene is running, which the tests use to tell whether the screen has
    // changed.
    TestTmxScene* picker() { return running<TestTmxScene>(); }
    const DBC& levels() { return *DBCManage::getInstance()->getDataBase(table::kLevels); }
};

TEST(PickerRules, TitlesAreSmallerFromThreeDigitsOn) {
    // 99 and 100 stand on either side of the change from 45 to 35.
    const std::pair<int, float> cases[] = {{1, 45}, {12, 45}, {99, 45}, {100, 35}, {120, 35}, {10001, 35}};
    for (auto [id, size] : cases) EXPECT_FLOAT_EQ(TestTmxScene::titleSize(id), size) << id;
}

TEST(PickerRules, FiveButtonsARowFromTheTopOfTheContent) {
    // 128 levels in a 720 wide window: 25 full rows and three buttons below,
    // the first row 2500 up, buttons (720 - 620) / 3 + 80 apart.
    const float step = 100.0f / 3 + 80;
    struct Case {
        int index;
        float x, y;
    };
    // Index 4 ends the first row and index 5 wraps to the left edge, 100 lower. Index 127 is in
    // row 127 / 5 = 25, column 127 % 5 = 2, so y = 2500 - 25 * 100 = 0.
    const Case cases[] = {{0, 130, 2500}, {4, 130 + 4 * step, 2500}, {5, 130, 2400}, {127, 130 + 2 * step, 0}};
    for (const Case& c : cases) {
        const eng::Vec2 at = TestTmxScene::buttonPosition(c.index, 128, 720);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.index;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.index;
    }
    // 128 levels need 26 rows of 100, the last one partly filled, which gives 2600. Four levels
    // still take one whole row.
    EXPECT_FLOAT_EQ(TestTmxScene::contentSize(128, 720).height, 2600);
    EXPECT_FLOAT_EQ(TestTmxScene::contentSize(128, 720).width, 720);
    EXPECT_FLOAT_EQ(TestTmxScene::contentSize(4, 720).height, 100);
}

TEST(PickerRules, BrightColoursHaveAChannelAbove192) {
    // A fixed seed makes the 500 colours the same on every run, so a failure can be repeated.
    eng::Director::getInstance()->getRandom()->seed(3);
    for (int i = 0; i < 500; ++i) {
        const eng::Color3B c = TestTmxScene::randomBrightColor();
        EXPECT_TRUE(c.r > 192 || c.g > 192 || c.b > 192) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_TRUE(c.r < 255 && c.g < 255 && c.b < 255);
    }
    // The seeded random source belongs to the director, so it is reset here and later tests do not
    // inherit it.
    eng::Director::reset();
}

TEST_F(PickerSceneTest, EveryKeyOfTheLevelTableHasItsButtonSpecialRowsIncluded) {
    openPicker();
    const std::vector<int> ids = TestTmxScene::levelIds(levels());
    ASSERT_EQ(static_cast<int>(ids.size()), levels().getRowCount());
    // Counting from 1 to the row count would miss these keys, so the list has to come from the
    // table's own keys.
    EXPECT_NE(std::find(ids.begin(), ids.end(), 10001), ids.end()) << "the special rows are keys past the row count";
    EXPECT_NE(std::find(ids.begin(), ids.end(), 10015), ids.end());
    // A button's place follows its index in ids, while its title, size and map follow the key. Key
    // 10001 therefore sits right after its neighbour in the list, not thousands of rows away.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        eng::ui::Button* button = picker()->getButton(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->getTitleText(), std::to_string(id));
        EXPECT_FLOAT_EQ(button->getTitleFontSize(), TestTmxScene::titleSize(id));
        const eng::Vec2 at = TestTmxScene::buttonPosition(static_cast<int>(i), static_cast<int>(ids.size()), 720);
        EXPECT_EQ(button->getPosition().x, at.x) << id;
        EXPECT_EQ(button->getPosition().y, at.y) << id;
        // A level without a board yet cannot be picked.
        const char* map = levels().search(id)[StartPanel::kMapColumn].toString();
        // Both a null text and a lone "-" count as having no map.
        const bool playable = map != nullptr && std::string(map) != "-";
        EXPECT_EQ(button->isTouchEnabled(), playable) << id;
        if (!playable) {
            EXPECT_EQ(button->getColor(), eng::Color3B::GRAY) << id;
            EXPECT_EQ(button->getTitleColor(), eng::Color3B::GRAY) << id;
        }
    }
}

TEST_F(PickerSceneTest, PassedLevelsCarryTheBadge) {
    // Stored before the picker opens, so that the buttons are built with the result already there.
    UserData::getInstance()->setLevelResult(2, false, 3, 12000);
    openPicker();
    // The badge is one extra child. Level 3 has no result and serves as the baseline, so both
    // buttons must otherwise have the same children.
    EXPECT_EQ(picker()->getButton(2)->getChildrenCount(), picker()->getButton(3)->getChildrenCount() + 1);
    // The result above was stored with false, so the list asked for with true has to stay empty
    // even after the picker has looked up every level.
    EXPECT_EQ(UserData::getInstance()->getLevelResultList(true).size(), 0u) << "reading scores adds no records";
}

TEST_F(PickerSceneTest, PickingSetsTheLevelAndItsStageAndOpensTheStartPanel) {
    openPicker();
    struct Case {
        int realId;
        int level;
        bool special;
    };
    // 10002 becomes level 2 with the special flag set, while 113 keeps its number although it has
    // three digits. The cases share one picker, so the last one also shows that the flag is
    // cleared again after a special level.
    const Case cases[] = {{3, 3, false}, {10002, 2, true}, {113, 113, false}};
    for (const Case& c : cases) {
        TestTmxScene::pickLevel(c.realId);
        EXPECT_EQ(GameData::getInstance()->currentLevelId, c.level) << c.realId;
        EXPECT_EQ(GameData::getInstance()->spMode, c.special) << c.realId;
        EXPECT_TRUE(picker()->getStartPanel()->isVisible()) << c.realId;
    }
}

TEST_F(PickerSceneTest, ATappedLevelStartsFromItsPanelWithoutTheMapsTicketIcon) {
    openPicker();
    TicketRecoverManager::getInstance()->change(10);
    eng::ui::Button* button = picker()->getButton(4);
    ASSERT_NE(button, nullptr);
    // A real tap goes through the button and its touch handling, which calling pickLevel directly
    // would bypass.
    tap(centreOf(button));
    StartPanel* panel = picker()->getStartPanel();
    // Waits until the panel's content is at full scale with no action running. The start button's
    // centre is read after that, so the tap lands where the button has come to rest.
    ASSERT_GT(stepUntil([&] {
                  return panel->isOpen() && panel->getContent() != nullptr && panel->getContent()->getScale() == 1.0f &&
                         panel->getContent()->getNumberOfRunningActions() == 0;
              }),
              0);
    EXPECT_EQ(GameData::getInstance()->currentLevelId, 4);
    EXPECT_FALSE(GameData::getInstance()->spMode);
    tap(centreOf(panel->getWidget("start")));
    ASSERT_GT(stepUntil([&] { return running<LoadingScene>() != nullptr; }, 4 * kFramesPerSecond), 0);
    // Starting costs 5 of the 10 tickets.
    EXPECT_EQ(UserData::getInstance()->getTicket(), 5);
    // Input must not stay switched off once the loading screen has taken over.
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(PickerSceneTest, TooFewTicketsAreSaidAndNothingStarts) {
    openPicker();
    // 3 tickets are fewer than the 5 a start costs.
    TicketRecoverManager::getInstance()->change(3);
    TestTmxScene::pickLevel(2);
    StartPanel* panel = picker()->getStartPanel();
    ASSERT_GT(stepUntil([&] { return panel->isOpen() && panel->getContent() != nullptr &&
                                     panel->getContent()->getNumberOfRunningActions() == 0; }),
              0);
    tap(centreOf(panel->getWidget("start")));
    // Gives a wrongly started level a few frames to replace the picker before the checks look.
    steps(8);
    ASSERT_NE(picker(), nullptr) << "still in the picker";
    EXPECT_TRUE(picker()->getTicketPanel()->isOpen()) << "the ticket panel, as on the map";
    EXPECT_FALSE(picker()->getLaterPanel()->isVisible());
    // A refused start takes no tickets.
    EXPECT_EQ(UserData::getInstance()->getTicket(), 3);
}

// The keys a developer host adds: F9 the validator, F10 the picker, the back
// key from either to the map; in a level or on the map the back key stays theirs.
TEST_F(PickerSceneTest, FunctionKeysOpenTheDeveloperScenesAndBackLeadsToTheMap) {
    openPicker();
    addDeveloperSceneKeys();
    eng::EventDispatcher* keys = director()->getEventDispatcher();
    // Sends the key down and then up, as one full press.
    auto press = [&](eng::KeyCode k) {
        keys->dispatchKey(k, true);
        keys->dispatchKey(k, false);
    };
    // Each key is pressed only after the previous screen is running, because what the back key
    // does depends on the current scene.
    press(eng::KeyCode::F9);
    ASSERT_GT(stepUntil([&] { return running<DetectionTmxScene>() != nullptr; }), 0);
    EXPECT_EQ(tag(), DetectionTmx);
    press(eng::KeyCode::F10);
    ASSERT_GT(stepUntil([&] { return picker() != nullptr; }), 0);
    press(eng::KeyCode::Back);
    ASSERT_GT(stepUntil([&] { return map() != nullptr; }), 0);
    EXPECT_EQ(tag(), StageNormal);
    // On the map the back key asks about leaving, as it always does; it does not switch screens.
    press(eng::KeyCode::Back);
    // A switch of screens would take some frames to show, so the tag is read only after 30 of
    // them.
    steps(30);
    EXPECT_EQ(tag(), StageNormal);
}

}  // namespace
}  // namespace larder::test
