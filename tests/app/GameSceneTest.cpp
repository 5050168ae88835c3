// A level played inside the game scene on the headless director, from the
// map's button through the loading screen to the level's end and back to the
// map: what a win and a defeat leave in the profile and on disk, the pause
// screen, and levels that cannot be played.
#include "FlowTestSupport.h"
#include "../support/GuideSteps.h"
#include "../support/LevelTableRows.h"
#include "actions/ActionList.h"
#include "board/LevelEnd.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeController.h"
#include "board/MatchThreeRule.h"
#include "profile/SaveManager.h"
#include "profile/TicketRecoverManager.h"
#include "scenes/CoverScene2.h"
#include "scenes/GameScene.h"
#include "scenes/GameStandInButton.h"
#include "scenes/LoadingScene.h"
#include "scenes/DefeatScreen.h"
#include "scenes/VictoryScreen.h"
#include "panels/AddStepPanel.h"
#include "panels/PausePanel.h"
#include "engine/media/Label.h"
#include "engine/media/ui/Helper.h"
#include "panels/ComingLaterPanel.h"
#include "panels/TicketPanel.h"
#include "panels/Items.h"
#include "profile/Missions.h"
#include "tools/BotPlayer.h"

namespace larder::test {
namespace {

class GameSceneTest : public FlowTest {
protected:
    // From the logo to the map, as a returning player (no comic).
    void toMap() {
        UserData::getInstance()->setFirstLogin();
        extractBefore("1");
        start();
        ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
        tap({360, 640});
        ASSERT_GT(stepUntil([&] { return map() != nullptr && map()->isGlobalTouchEnable(); }), 0);
    }
    // Opens a level's start panel on the map, starts it, and waits for the
    // level's board to take its first move.
    void playFromMap(int level) {
        openStartPanel(level);
        tapStart();
        ASSERT_GT(stepUntil([&] { return running<LoadingScene>() != nullptr; }), 0);
        waitForLevel();
    }
    // The map after a first win: the stars have flown and the flag walked.
    void waitForCelebration() {
        ASSERT_GT(stepUntil([&] { return map() != nullptr && map()->isGlobalTouchEnable() &&
                                         map()->getActionList()->isEmpty(); }),
                  0);
    }
    // The level's tutorial guide (level 1 has one) is followed first: its
    // forced swap and tap step, so that the board takes any move after.
    void waitForLevel() {
        ASSERT_GT(stepUntil([&] { return running<GameScene>() != nullptr; }), 0);
        ASSERT_NE(game()->getController(), nullptr) << game()->getError();
        ASSERT_GT(stepUntil([&] { return !board()->isMoving() && board()->getActionList()->isEmpty(); }), 0);
        ASSERT_TRUE(guide_steps::playThroughGuide(*board(), [&] { step(); })) << "the guide is followed to its end";
    }
    GameScene* game() { return running<GameScene>(); }
    MatchThreeChessBoard* board() { return game()->getBoard(); }

    // One legal move, dragged by a finger from one cell to its neighbour.
    void playOneMove() {
        const std::vector<BotMove> moves = findLegalMoves(*board());
        ASSERT_FALSE(moves.empty());
        const eng::Vec2 from = board()->worldPositionForMapLoction(moves.front().from);
        const eng::Vec2 to = board()->worldPositionForMapLoction(moves.front().to);
        eng::EventDispatcher* d = director()->getEventDispatcher();
        d->dispatchTouch(eng::EventTouch::Code::Began, 1, from);
        step();
        d->dispatchTouch(eng::EventTouch::Code::Moved, 1, (from + to) * 0.5f);
        step();
        d->dispatchTouch(eng::EventTouch::Code::Ended, 1, to);
        ASSERT_TRUE(board()->isMoving()) << "the move was taken";
    }
    // Every goal met: the next move's turn ends the level as won.
    void meetEveryGoal() {
        MatchThreeRule* rule = board()->getRule();
        for (const auto& goal : rule->getRules()) rule->setNumber(goal.type, 0);
    }
    // Steps until the level has ended and the map runs again, tapping what
    // a player taps on the way: no to the add-steps offer, then the result
    // or defeat screen's button once it has grown in; what they showed.
    bool sawVictory = false, sawDefeat = false;
    std::string defeatReason, victoryScore;
    static bool settled(const eng::Node* n) {
        return n != nullptr && n->getScale() == 1.0f && n->getNumberOfRunningActions() == 0;
    }
    void tapWidget(eng::Node* root, const char* name) {
        if (eng::Node* w = eng::ui::Helper::seekWidgetByName(root, name)) tap(centreOf(w));
    }
    void finishToMap() {
        sawVictory = sawDefeat = false;
        defeatReason.clear();
        victoryScore.clear();
        ASSERT_GT(stepUntil([&] {
                      if (GameScene* g = running<GameScene>(); g != nullptr && !g->isLeaving()) {
                          if (AddStepPanel* offer = g->getAddStepPanel();
                              offer != nullptr && offer->isOpen() && settled(offer->getContent()))
                              tapWidget(offer->getContent(), "cha");
                          if (VictoryScreen* v = g->getVictoryScreen();
                              v != nullptr && v->isCardShown() && settled(v->getLayout()) &&
                              !v->isScheduled("scoreScroll")) {
                              sawVictory = true;
                              victoryScore = v->getScoreText();
                              tapWidget(v->getLayout(), "xia_yi_guan");
                          }
                          if (DefeatScreen* d = g->getDefeatScreen(); d != nullptr && settled(d->getLayout())) {
                              sawDefeat = true;
                              if (d->getReasonLabel()) defeatReason = d->getReasonLabel()->getString();
                              tapWidget(d->getLayout(), "Button_x");
                          }
                      }
                      return map() != nullptr;
                  },
                      120 * kFramesPerSecond),
                  0);
    }
    UserData onDisk() {
        UserData saved;
        EXPECT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
        return saved;
    }
};

TEST_F(GameSceneTest, AWinFromTheMapIsStoredSavedAndShownOnTheMapAndAReplayEntersItAgain) {
    toMap();
    UserData* profile = UserData::getInstance();
    TicketRecoverManager::getInstance()->change(20);  // the clock's own count: the next ticket in 5 minutes
    playFromMap(1);
    EXPECT_EQ(profile->getTicket(), 15) << "a level costs 5 tickets";
    EXPECT_EQ(board()->getLevelRecord().id, 1);
    EXPECT_EQ(board()->getMapFileName(), "level_1.tmx");
    EXPECT_TRUE(board()->getMapError().empty()) << board()->getMapError();
    const std::int64_t coins = board()->getLevelRecord().column(LevelEnd::kCoinRewardColumn);
    ASSERT_GT(coins, 0);

    // A three-star win: the goals met and the score past the third star.
    meetEveryGoal();
    board()->getRule()->addScore(static_cast<int>(board()->getLevelRecord().column(14)));
    playOneMove();
    finishToMap();
    EXPECT_TRUE(sawVictory) << "the result is shown before the map comes back";
    EXPECT_EQ(victoryScore, std::to_string(profile->getScore(1, false))) << "the score has counted up to the end";
    EXPECT_EQ(tag(), StageNormal);
    EXPECT_EQ(SceneManager::getInstance()->getPreSceneTag(), Game);
    EXPECT_EQ(GameData::getInstance()->stageEnterMode, 6) << "a first win";

    const int score = profile->getScore(1, false);
    EXPECT_EQ(profile->getStar(1, false), 3);
    EXPECT_GT(score, 0);
    EXPECT_EQ(profile->getNewestLevelId(false), 2);
    EXPECT_EQ(profile->getItemCount(LevelEnd::kCoinItem), coins);
    EXPECT_EQ(profile->getTicket(), 20) << "a first three-star win gives the 5 tickets back";
    const UserData saved = onDisk();
    UserData copy = saved;
    EXPECT_EQ(copy.getStar(1, false), 3);
    EXPECT_EQ(copy.getScore(1, false), score);
    EXPECT_EQ(copy.getNewestLevelId(false), 2);
    EXPECT_EQ(copy.getTicket(), 20);

    // The map shows the stars and, once the flag has walked, the next level open.
    waitForCelebration();
    EXPECT_EQ(map()->getShownStars(1), 3);
    EXPECT_EQ(map()->getFlagLevel(), 2);
    EXPECT_FALSE(map()->isLevelWidgetGray(2));
    EXPECT_TRUE(map()->isLevelWidgetGray(3));

    // Again, with fewer stars: the best stays, no tickets, the map is
    // entered as after a repeated win.
    playFromMap(1);
    EXPECT_EQ(profile->getTicket(), 15);
    meetEveryGoal();
    playOneMove();
    finishToMap();
    EXPECT_EQ(GameData::getInstance()->stageEnterMode, 3);
    EXPECT_EQ(profile->getStar(1, false), 3);
    EXPECT_EQ(profile->getTicket(), 15);
    EXPECT_EQ(profile->getNewestLevelId(false), 2) << "an older level unlocks nothing";
    EXPECT_EQ(profile->getItemCount(LevelEnd::kCoinItem), 2 * coins);
}

// The session a player has on the real screens: the cover, the map, level
// 1's start panel (its boosters still locked at level 1), the start that
// spends 5 of 30 tickets, a three-star win, and the map that celebrates it:
// the stars on level 1, the flag walked to level 2, level 2 open and its
// start panel up; all of it saved and seen again after a restart. Then, a
// player further on buys a booster on the spot, picks it and takes it into
// the level.
TEST_F(GameSceneTest, AScriptedSessionFromTheCoverThroughTheStartPanelAndAWinBackToTheMap) {
    toMap();
    UserData* profile = UserData::getInstance();
    ASSERT_EQ(profile->getTicket(), 30);
    ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0) << "the map opens the newest level's start panel";
    ASSERT_EQ(GameData::getInstance()->currentLevelId, 1);
    for (int slot = 0; slot < StartPanel::kSlots; ++slot)
        EXPECT_EQ(startPanel()->getSlot(slot).state, items::kLocked) << "boosters open from level 13 on";
    tapStart();
    EXPECT_EQ(profile->getTicket(), 25);
    EXPECT_EQ(onDisk().getTicket(), 25);
    ASSERT_GT(stepUntil([&] { return running<LoadingScene>() != nullptr; }), 0);
    waitForLevel();
    meetEveryGoal();
    board()->getRule()->addScore(static_cast<int>(board()->getLevelRecord().column(14)));
    playOneMove();
    finishToMap();
    EXPECT_EQ(GameData::getInstance()->stageEnterMode, 6);
    EXPECT_TRUE(map()->isLevelWidgetGray(2)) << "level 2 opens as the flag arrives";
    EXPECT_EQ(map()->getFlagLevel(), 1);
    waitForCelebration();
    EXPECT_EQ(map()->getShownStars(1), 3);
    EXPECT_EQ(map()->getFlagLevel(), 2);
    EXPECT_FALSE(map()->isLevelWidgetGray(2));
    ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0) << "the next level's start panel";
    EXPECT_EQ(GameData::getInstance()->currentLevelId, 2);
    EXPECT_EQ(onDisk().getStar(1, false), 3);
    EXPECT_EQ(onDisk().getNewestLevelId(false), 2);

    // A restart finds it all again.
    stopGame();
    *UserData::getInstance() = UserData();
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
    tap({360, 640});
    ASSERT_GT(stepUntil([&] { return map() != nullptr && map()->isGlobalTouchEnable(); }), 0);
    profile = UserData::getInstance();
    EXPECT_EQ(profile->getStar(1, false), 3);
    EXPECT_EQ(profile->getNewestLevelId(false), 2);
    EXPECT_EQ(map()->getShownStars(1), 3);
    EXPECT_EQ(map()->getFlagLevel(), 2);
    EXPECT_FALSE(map()->isLevelWidgetGray(2));
    EXPECT_TRUE(map()->isLevelWidgetGray(3));

    // Further on: level 14 with 1000 gold; the energy booster (800 gold) is
    // bought with one tap, picked, and goes into the level.
    stopGame();
    *UserData::getInstance() = UserData();
    profile = UserData::getInstance();
    profile->setFirstLogin();
    for (int level = 1; level <= 13; ++level) profile->setLevelResult(level, false, 3, 150000);
    profile->setNewestLevelId(false, 14);
    profile->setItem(items::kGold, 1000);
    SaveManager::getInstance()->save();
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
    tap({360, 640});
    ASSERT_GT(stepUntil([&] { return map() != nullptr && startPanelShown(); }), 0);
    ASSERT_EQ(GameData::getInstance()->currentLevelId, 14);
    EXPECT_EQ(startPanel()->getSlot(0).state, items::kAvailable);
    tapBooster(0);
    EXPECT_TRUE(startPanel()->getSlot(0).selected);
    EXPECT_EQ(profile->getItemCount(items::kGold), 200);
    EXPECT_EQ(profile->getItemCount(items::kEnergy), 1);
    tapStart();
    EXPECT_EQ(profile->getTicket(), 25);
    EXPECT_EQ(profile->getItemCount(items::kEnergy), 0) << "taken into the level";
    EXPECT_EQ(GameData::getInstance()->selectedItems, (std::list<int>{items::kEnergy}));
    EXPECT_EQ(onDisk().getItemCount(items::kGold), 200);
    ASSERT_GT(stepUntil([&] { return running<LoadingScene>() != nullptr; }), 0);
    waitForLevel();
    EXPECT_EQ(board()->getLevelRecord().id, 14);
}

TEST_F(GameSceneTest, TheMapSpendsALevelsTicketsUnlessTheyAreUnlimitedAndRefusesWithoutThem) {
    struct Case {
        const char* name;
        int tickets;
        bool unlimited;
        int level;
        bool enters;
        int ticketsAfter;
    };
    const Case cases[] = {
        {"five tickets: the last five go", 5, false, 1, true, 0},
        {"four tickets: refused, nothing spent", 4, false, 1, false, 4},
        {"unlimited tickets: nothing spent", 0, true, 1, true, 0},
        {"a level not open yet: refused, nothing spent", 30, false, 2, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        toMap();
        UserData* profile = UserData::getInstance();
        TicketRecoverManager::getInstance()->change(c.tickets);
        if (c.unlimited) TicketRecoverManager::getInstance()->startInfiniti();
        if (c.level == 1) {
            openStartPanel(1);
            tapStart();
        } else {
            tapLevel(c.level);
        }
        EXPECT_EQ(stepUntil([&] { return tag() != StageNormal; }, 3 * kFramesPerSecond) > 0, c.enters);
        EXPECT_EQ(profile->getTicket(), c.ticketsAfter);
        if (!c.enters) {
            ASSERT_NE(map(), nullptr);
            if (c.level == 1) {
                EXPECT_TRUE(map()->getTicketPanel()->isOpen()) << "the map offers tickets instead";
                EXPECT_FALSE(map()->getComingLaterPanel()->isVisible());
                EXPECT_TRUE(startPanel()->isOpen()) << "the start panel stays";
            } else {
                EXPECT_FALSE(startPanel()->isOpen() && GameData::getInstance()->currentLevelId == c.level)
                    << "a closed level opens no start panel";
            }
        }
    }
}

TEST_F(GameSceneTest, ALostLevelStoresNoWinCountsTheFailureAndGoesBackToTheMap) {
    extractBefore("1");
    start(1);
    waitForLevel();
    UserData* profile = UserData::getInstance();
    const int tickets = profile->getTicket();
    board()->setSteps(1);
    playOneMove();
    finishToMap();
    EXPECT_TRUE(sawDefeat);
    EXPECT_EQ(defeatReason, "Out of moves!") << "game text 7";
    EXPECT_EQ(tag(), StageNormal);
    EXPECT_EQ(GameData::getInstance()->stageEnterMode, 4);
    EXPECT_TRUE(GameData::getInstance()->justLost);

    EXPECT_EQ(profile->getStar(1, false), 0);
    EXPECT_EQ(profile->getScore(1, false), 0);
    EXPECT_EQ(profile->getNewestLevelId(false), 1);
    EXPECT_EQ(profile->getTicket(), tickets) << "a defeat spends nothing more than the start did";
    EXPECT_EQ(profile->levelFailInfo_.retMap[1], 1);
    UserData saved = onDisk();
    EXPECT_EQ(saved.levelFailInfo_.retMap[1], 1);
    EXPECT_EQ(saved.getScore(1, false), 0);
    EXPECT_TRUE(map()->isLevelWidgetGray(2));
}

TEST_F(GameSceneTest, HeroesSkillsInAPlayedLevelCountForTheirMissionsAndTheLevelsEndSavesThem) {
    // About the missions, not the guide: level 6 has none, so the one move
    // that ends the level follows no guided move of its colour (two in a
    // row would cast a passive skill of their own).
    extractBefore("1");
    start(6);
    waitForLevel();
    UserData* profile = UserData::getInstance();
    profile->missionCompleteList_.assign(missions::kMissionCount, 0);
    // A skill cast and two passive skills of the board's heroes, as the
    // board records them; other board events count for nothing.
    board()->events().record({.kind = BoardEventKind::CastSkill, .value = 1});
    board()->events().record({.kind = BoardEventKind::ActorCastPassiveSkill, .value = 2});
    board()->events().record({.kind = BoardEventKind::ActorCastPassiveSkill, .value = 4});
    board()->events().record({.kind = BoardEventKind::CollectEnergy, .value = 4});
    std::vector<std::int32_t> want(missions::kMissionCount, 0);
    want[missions::kHeroSkill] = 1;
    want[missions::kHeroPassiveSkill] = 2;
    EXPECT_EQ(profile->missionCompleteList_, want);
    board()->setSteps(1);
    playOneMove();
    finishToMap();
    EXPECT_EQ(onDisk().missionCompleteList_, want) << "saved with the level's end";
}

TEST_F(GameSceneTest, TheBackKeyPausesTheLevelWhichThenTakesNoTouchAndGoesOnOrLeaves) {
    extractBefore("1");
    start(1);
    waitForLevel();
    director()->getEventDispatcher()->dispatchKey(eng::KeyCode::Back, true);
    director()->getEventDispatcher()->dispatchKey(eng::KeyCode::Back, false);
    ASSERT_NE(game()->getPausePanel(), nullptr);

    // While paused the board hears no finger and its time stands still.
    const std::vector<BotMove> moves = findLegalMoves(*board());
    ASSERT_FALSE(moves.empty());
    tap(board()->worldPositionForMapLoction(moves.front().from));
    EXPECT_EQ(game()->getController()->getSelected(), MapLocation::NullLocation);
    steps(10 * kFramesPerSecond);
    EXPECT_EQ(board()->events().count(larder::BoardEventKind::PromptMatch), 0) << "no hint while paused";

    tapWidget(game()->getPausePanel()->getLayout(), "cha");
    EXPECT_EQ(game()->getPausePanel(), nullptr);
    steps(7 * kFramesPerSecond);
    EXPECT_GT(board()->events().count(larder::BoardEventKind::PromptMatch), 0) << "the level runs again";
    playOneMove();

    // Leaving from the pause screen: back to the map, nothing stored.
    ASSERT_GT(stepUntil([&] { return !board()->isMoving() && board()->getActionList()->isEmpty(); }), 0);
    game()->getController()->onPauseClicked();
    ASSERT_NE(game()->getPausePanel(), nullptr);
    tapWidget(game()->getPausePanel()->getLayout(), "tui_chu");
    ASSERT_GT(stepUntil([&] { return map() != nullptr; }), 0);
    EXPECT_EQ(GameData::getInstance()->stageEnterMode, GameScene::kStageEnterLeft);
    EXPECT_EQ(UserData::getInstance()->getScore(1, false), 0);
    EXPECT_TRUE(UserData::getInstance()->levelFailInfo_.retMap.empty()) << "leaving is not a defeat";
}

TEST_F(GameSceneTest, ALevelThatCannotBeBuiltShowsWhyAndLeadsBackToTheMap) {
    struct Case {
        const char* name;
        int level;
        bool byKey;
        const char* reason;
    };
    // A row that still names no map ("-") exists only while levels are being
    // designed; once every level has its board, only the missing row is tried.
    const int withoutABoard = firstLevelWithoutABoard();
    const Case cases[] = {
        {"a level whose map is missing", withoutABoard, false, "not read"},
        {"no row in the level table", 114, true, "no row in the level table"},
    };
    for (const Case& c : cases) {
        if (c.level == 0) continue;
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        extractBefore("1");
        StartOptions options;
        options.packageDir = package.string();
        options.writableDir = writable.string();
        options.level = c.level;
        ASSERT_TRUE(startGame(options));
        ASSERT_GT(stepUntil([&] { return running<GameScene>() != nullptr; }), 0);
        EXPECT_EQ(game()->getController(), nullptr);
        EXPECT_EQ(game()->getBoard(), nullptr);
        EXPECT_NE(game()->getError().find(c.reason), std::string::npos) << game()->getError();
        ASSERT_NE(game()->getBackButton(), nullptr);
        // A stray touch and the cancel-prompt event find nothing to act on.
        tap({360, 700});
        director()->getEventDispatcher()->dispatchCustomEvent("ev_cancel_prompt");
        steps(4);
        EXPECT_EQ(tag(), Game);
        if (c.byKey) {
            director()->getEventDispatcher()->dispatchKey(eng::KeyCode::Back, false);
        } else {
            tap(game()->getBackButton()->getWorldCentre());
        }
        EXPECT_EQ(tag(), StageNormal);
        ASSERT_GT(stepUntil([&] { return map() != nullptr; }), 0);
        EXPECT_EQ(UserData::getInstance()->getNewestLevelId(false), 1);
    }
}

}  // namespace
}  // namespace larder::test
