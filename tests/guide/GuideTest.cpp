// The tutorial guide on a level of its own: forced swaps, tap steps, the
// first step's timing, the end of the guide, and what it leaves behind.
#include "../board/ControllerTestSupport.h"
#include "board/view/BoardGuide.h"
#include "board/heroes/BoardHeroes.h"
#include "data/GameData.h"

namespace board_test {
namespace {

using larder::BoardGuide;

// Three moves of colour 1 on the pattern board: the centre right (4,4 with
// 5,4), 1,1 right, 1,7 right.
std::vector<std::string> threeMoves() {
    // Each triple is the tile to move followed by the two it joins. Once 4,4 has changed places
    // with 5,4, the colour lies on 5,4 6,4 7,4 and makes a group of three.
    return with(pattern(), {{4, 4}, {6, 4}, {7, 4}, {1, 1}, {3, 1}, {4, 1}, {1, 7}, {3, 7}, {4, 7}}, '1');
}

// Adds guide rows and their talk texts to the controller fixture. A test calls guideTables before
// makeController, so the tables are open by the time the board and its guide are built.
class GuideTest : public ControllerFixture {
protected:
    // GameData is a shared instance that outlives the test, so the guide levels and the level id
    // are reset here. Left alone, they would carry over into the next test.
    void TearDown() override {
        larder::GameData::getInstance()->guideLevels.clear();
        larder::GameData::getInstance()->currentLevelId = 0;
        ControllerFixture::TearDown();
    }
    // Guide rows (CSV: id, level, cells, from, to, character, talk, corner).
    void guideTables(const std::vector<std::string>& rows) {
        table("all.dbc", "id:integer,file:string\n17,guide.dbc\n19,talk.dbc\n");
        std::string csv = "id:integer,level:integer,cells:string,from:string,to:string,character:integer,"
                          "talk:integer,corner:integer\n";
        // Cells are written with a comma inside, so a row has to quote them, as in "4,4"; a dash
        // stands for an empty column.
        for (const std::string& r : rows) csv += r + "\n";
        table("guide.dbc", csv);
        table("talk.dbc", "id:integer,text:string\n2,Collect %d more\n3,Swap these two\n4,Tap to go on\n");
        larder::DBCManage::getInstance()->openAllDBC("all.dbc");
        // Emptied on every call because one test may set up its level twice. The id 1 below
        // matches the level column of the rows; a test for another level has to set its own id
        // afterwards.
        larder::GameData::getInstance()->guideLevels.clear();
        larder::GameData::getInstance()->currentLevelId = 1;
    }
    BoardGuide& guide() { return board->guide(); }
    // The cast drops the fraction and the added step makes up for it, so the simulated time does
    // not fall short of s.
    void seconds(float s) { step(static_cast<int>(s / kDt) + 1); }
};

TEST(GuideText, CellsFromText) {
    struct Case {
        const char* text;
        MapLocation cell;
    };
    // Both numbers have to lie on the board, 0 to 8: "0,8" is kept, while "9,1" and "-1,2" give
    // NullLocation. Text after the second number spoils the whole cell, so "3,4x" is not read as
    // 3,4.
    const Case cases[] = {{"3,4", {3, 4}}, {"0,8", {0, 8}}, {"-", MapLocation::NullLocation},
                          {"", MapLocation::NullLocation}, {"9,1", MapLocation::NullLocation},
                          {"-1,2", MapLocation::NullLocation}, {"a,b", MapLocation::NullLocation},
                          {"3,4x", MapLocation::NullLocation}, {"3", MapLocation::NullLocation}};
    for (const Case& c : cases) EXPECT_EQ(BoardGuide::getMapLocationFromText(c.text), c.cell) << c.text;
}

TEST(GuideText, CharacterAndTalkBoxPositions) {
    struct Case {
        int code;
        eng::Vec2 at;
    };
    // Codes 2, 4 and 6 have places of their own, and the other codes tried fall back to 0,0. The
    // talk box keeps the same offset in every case: code 2 gives 240,450 and code 0 gives 90,150.
    const Case cases[] = {{2, {150, 300}}, {4, {150, 700}}, {6, {150, 50}}, {0, {0, 0}}, {5, {0, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(BoardGuide::getPandaPosition(c.code), c.at) << c.code;
        EXPECT_EQ(BoardGuide::getGuideTalkboxPosition(c.code), c.at + eng::Vec2(90, 150)) << c.code;
    }
}

TEST_F(GuideTest, AForcedSwapIsTakenInEitherOrderAndNothingElse) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "from the second cell" : "from the first cell");
        guideTables({"5,1,\"4,4 5,4 6,4 7,4\",\"4,4\",\"5,4\",2,3,0", "6,1,-,\"1,1\",\"2,1\",2,3,0"});
        ASSERT_NE(makeController(threeMoves()), nullptr);
        ASSERT_TRUE(guide().isRunning());
        EXPECT_TRUE(board->isGuideLock());
        EXPECT_FALSE(board->isMoving());
        // One highlight for each of the four cells in the row's cells column.
        EXPECT_EQ(guide().getHighlights().size(), 4u);
        EXPECT_EQ(guide().getTalkText(), "Swap these two");
        EXPECT_FALSE(guide().isTouchScreenShown());
        seconds(1.1f);
        EXPECT_TRUE(guide().isFingerShown());
        // The arrow follows the order of the cells in the guide row, from 4,4 to 5,4, so it is the
        // same in both passes, whichever way the player then swaps.
        EXPECT_EQ(guide().getFingerAnimation(),
                  "jiantou_" + std::to_string(larder::getDirectionByLocations({4, 4}, {5, 4})));
        // Another legal move is refused while the step forces its pair.
        const int steps = board->getSteps();
        swap({1, 1}, {2, 1});
        EXPECT_FALSE(board->isMoving());
        EXPECT_EQ(board->getSteps(), steps);
        if (reversed)
            swap({5, 4}, {4, 4});
        else
            swap({4, 4}, {5, 4});
        // The step is spent and counted as over at the swap itself, before the board has settled.
        EXPECT_EQ(board->getSteps(), steps - 1);
        EXPECT_EQ(guide().getStepsOver(), 1);
        waitIdle();
        // The next step came with the turn end.
        EXPECT_EQ(guide().getCurrentStep(), 6);
        EXPECT_EQ(guide().getForcedA(), (MapLocation{1, 1}));
        // Takes the first pass's board out of the scene before the second pass builds its own.
        scene->removeAllChildren();
    }
}

TEST_F(GuideTest, ATapStepShowsTouchScreenAndTheTapIsConsumed) {
    // Step 5 has dashes for cells, from and to, so it forces no swap and waits for a tap instead.
    // Step 6 forces a pair again, which makes the change of step easy to see.
    guideTables({"5,1,-,-,-,2,4,0", "6,1,-,\"1,1\",\"2,1\",2,3,0"});
    ASSERT_NE(makeController(threeMoves()), nullptr);
    EXPECT_TRUE(guide().isTouchScreenShown());
    EXPECT_EQ(guide().getTapListener(), nullptr) << "the tap waits a second";
    seconds(1.1f);
    ASSERT_NE(guide().getTapListener(), nullptr);
    tap({4, 4});
    EXPECT_EQ(ctl->getSelected(), MapLocation::NullLocation) << "the tap went to the guide";
    EXPECT_EQ(guide().getTapListener(), nullptr);
    EXPECT_EQ(guide().getStepsOver(), 1);
    EXPECT_EQ(guide().getCurrentStep(), 5) << "the next step waits for the next turn end";
    // Any swap now (the step forced none); its turn end shows step 6.
    swap({1, 7}, {2, 7});
    waitIdle();
    EXPECT_EQ(guide().getCurrentStep(), 6);
}

TEST_F(GuideTest, StepOneHidesItsTalkAndStepsOverByItselfAfterTwoSeconds) {
    // The dashes would make this a tap step like any other, but id 1 is treated differently: it
    // goes on by time alone.
    guideTables({"1,1,-,-,-,2,4,0", "2,1,-,\"4,4\",\"5,4\",2,3,0"});
    ASSERT_NE(makeController(threeMoves()), nullptr);
    EXPECT_EQ(guide().getCurrentStep(), 1);
    seconds(1.5f);
    EXPECT_FALSE(guide().isTalkBoxShown());
    EXPECT_EQ(guide().getStepsOver(), 0);
    EXPECT_EQ(guide().getTapListener(), nullptr) << "step 1 takes no tap";
    // 1.5 and 0.6 add up to 2.1, so the checks above fall before the two seconds are over and the
    // one below just after.
    seconds(0.6f);
    EXPECT_EQ(guide().getStepsOver(), 1);
}

TEST_F(GuideTest, TheLastStepsSwapFinishesTheGuideAndTapsReachTheBoardAgain) {
    guideTables({"5,1,\"4,4 5,4\",\"4,4\",\"5,4\",2,3,0"});
    ASSERT_NE(makeController(threeMoves()), nullptr);
    seconds(1.1f);
    swap({4, 4}, {5, 4});
    // With no row left the guide ends at the swap, not at the turn end, hence the check before
    // waitIdle.
    EXPECT_FALSE(guide().isRunning());
    EXPECT_FALSE(board->isGuideLock());
    waitIdle();
    tap({1, 1});
    EXPECT_EQ(ctl->getSelected(), (MapLocation{1, 1}));
}

TEST_F(GuideTest, ACompleteLevelEndsTheGuideWithoutShowingThePoppedStep) {
    guideTables({"5,1,\"4,4 5,4\",\"4,4\",\"5,4\",2,3,0", "6,1,-,-,-,2,4,0", "7,1,-,-,-,2,4,0"});
    // The blue goal of 3 is met by the first move.
    ASSERT_NE(makeController(threeMoves(), goalRecord(3)), nullptr);
    seconds(1.1f);
    swap({4, 4}, {5, 4});
    waitIdle();
    EXPECT_FALSE(guide().isRunning());
    EXPECT_FALSE(board->isGuideLock());
    EXPECT_EQ(guide().getCurrentStep(), 5) << "step 6 was taken off but not shown";
    // Of the three rows, 5 was on show from the start and 6 was taken off at the turn end, which
    // leaves only 7.
    EXPECT_EQ(guide().getSteps().size(), 1u);
}

TEST_F(GuideTest, TheCountingTextShowsTheGoalsRemainingNumber) {
    guideTables({"5,1,-,-,-,2,2,0"});
    larder::LevelRecord r = goalRecord();
    r.set(29, 0);
    ASSERT_NE(makeController(threeMoves(), r), nullptr);
    // The number itself is not compared, only that the text is talk 2 and that its %d has been
    // filled in.
    EXPECT_EQ(guide().getTalkText().rfind("Collect ", 0), 0u);
    EXPECT_EQ(guide().getTalkText().find('%'), std::string::npos);
}

// The skill level's guide: the step before the last shows the skill corner
// and waits for no tap; tapping hero 0's skill takes the last step, whose
// one cell the choice then accepts alone; choosing it ends the guide, and
// the cast there is free.
TEST_F(GuideTest, TheSkillLevelsLastStepLeadsTheEliminateSkillToItsCell) {
    // The rows belong to level 13. The last one names a from cell but no to cell: it asks for a
    // single cell, not a swap.
    guideTables({"30,13,\"4,4 5,4\",\"4,4\",\"5,4\",2,3,0", "31,13,-,-,-,2,4,1", "32,13,-,\"2,2\",-,2,4,0"});
    // The hero table beside the guide's.
    table("all.dbc", "id:integer,file:string\n5,actor.dbc\n17,guide.dbc\n19,talk.dbc\n");
    table("actor.dbc", "id:integer,skeleton:string,atlas:string,max_energy:integer\n0,none.skel,none.atlas,5\n");
    // The index has to be opened again, because guideTables opened it before actor.dbc was listed
    // there.
    larder::DBCManage::getInstance()->openAllDBC("all.dbc");
    // Replaces the level id 1 set by guideTables; the record's own id is set to the same level
    // below.
    larder::GameData::getInstance()->currentLevelId = BoardGuide::kSkillLevel;
    larder::LevelRecord r = goalRecord();
    r.id = BoardGuide::kSkillLevel;
    r.set(larder::BoardHeroes::kRecordColumn, 1);  // hero 0
    ASSERT_NE(makeController(threeMoves(), r), nullptr);
    larder::BoardHeroes& heroes = board->heroes();
    ASSERT_NE(heroes.actorAt(0), nullptr);
    EXPECT_TRUE(heroes.isEnoughEnergy(0)) << "hero 0 starts full on the skill level";
    seconds(1.1f);
    swap({4, 4}, {5, 4});
    waitIdle();
    EXPECT_EQ(guide().getCurrentStep(), 31);
    // Step 30 is over and 31 is on show, so only 32 is still waiting.
    EXPECT_EQ(guide().getSteps().size(), 1u);
    seconds(1.1f);
    EXPECT_EQ(guide().getTapListener(), nullptr) << "the skill path takes over, not a tap";

    // The cast takes the last step at once, with no turn end in between: the list is empty while
    // the cell is still being chosen.
    heroes.castActiveSkill(0);
    ASSERT_TRUE(heroes.skills().isChoosingCell());
    EXPECT_EQ(guide().getCurrentStep(), 32);
    EXPECT_TRUE(guide().getSteps().empty());
    EXPECT_EQ(guide().getSkillCell(), (MapLocation{2, 2}));
    EXPECT_TRUE(guide().isFingerShown());
    EXPECT_EQ(guide().getFingerAnimation(), "shou_zhi");
    EXPECT_EQ(guide().getTalkText(), "Tap to go on");
    // Another cell is swallowed: the choice and the guide wait.
    heroes.skills().chooseEliminateCell({5, 5});
    EXPECT_TRUE(heroes.skills().isChoosingCell());
    EXPECT_TRUE(guide().isRunning());
    // The right cell ends the choice and the guide together, before the cross has played out; only
    // the cast itself needs the waitIdle below.
    heroes.skills().chooseEliminateCell({2, 2});
    EXPECT_FALSE(heroes.skills().isChoosingCell());
    EXPECT_FALSE(guide().isRunning());
    EXPECT_FALSE(board->isGuideLock());
    waitIdle();
    EXPECT_FALSE(heroes.skills().isCastSkilling());
    EXPECT_TRUE(heroes.isEnoughEnergy(0)) << "the cast on the skill level is free";
}

}  // namespace
}  // namespace board_test
