// Goals, their counting, stars and judges.
#include "BoardTestSupport.h"

#include "profile/UserData.h"

using namespace larder;

using namespace board_test;
using larder::RuleInfo;

// Checks how a board's goals are taken from a level record, counted down as tiles go, and turned
// into stars, judge reactions and display texts. Tests write amounts into numbered columns of the
// record, and load builds a settled board from it. They then eliminate hand-placed tiles or call
// the rule directly, and read back the rule's numbers and the board's event log. Columns and goal
// kinds are separate numberings: blue is column 30 but kind 12. GameData and the profile are
// singletons that outlive a test, so changes to them are undone by hand.
class RuleTest : public BoardFixture {
protected:
    // Code 1 leaves every cell empty, so the tiles a test eliminates are the ones it places with
    // put. makeBoard also runs the start sequence to its end before returning.
    void load(larder::LevelRecord r) {
        MapSpec m;
        m.layers["tile"] = filled(1);
        makeBoard(m, r);
    }
};

TEST_F(RuleTest, GoalsInDisplayOrder) {
    larder::LevelRecord r = record("level.tmx");
    r.set(30 + 2, 7);   // red
    r.set(36 + 2, 4);   // red on fire
    r.set(28, 3);       // wooden
    r.set(19, 2);       // oil
    r.set(23, 1);       // pepper
    load(r);
    std::vector<std::pair<int, int>> got;
    for (const RuleInfo& g : board->getRule()->getRules()) got.push_back({g.type, g.number});
    // The pairs follow ascending columns (19, 23, 28, 32, 38), not the order of the set calls or
    // of the kinds.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 2}, {0, 1}, {8, 3}, {14, 7}, {14, 4}}));
    EXPECT_TRUE(board->getRule()->hasFireGoals());
    // Both red goals have kind 14; the index is that of the first, the plain one.
    EXPECT_EQ(board->getRule()->getTargetIndex(14), 3);
    EXPECT_EQ(board->getRule()->getTargetIndex(12), -1);
}

TEST_F(RuleTest, RuleTypeOfTiles) {
    larder::LevelRecord r = record("level.tmx");
    // Specials get a kind only while their goal is in the level: lines give 9 here, square and
    // lightning -1. Other tiles keep their kind without a goal, so colour 1 is still 12 (11 +
    // colour).
    r.set(25, 1);  // line goal only
    load(r);
    const larder::MatchThreeRule* rule = board->getRule();
    struct Case {
        int type, colour, kind;
    };
    const Case cases[] = {
        {T::Ordinary, 1, 12}, {T::Ordinary, 6, 17}, {T::Horizontal, 3, 9}, {T::Vertical, 3, 9},
        {T::Square, 2, -1},   {T::Lightning, 2, -1}, {T::Wooden, 0, 8},   {T::Pepper, 0, 0},
        {T::Tofu, 0, 4},      {T::Shrimp, 0, 6},     {T::Bamboo, 0, 5},   {T::Water, 1, 3},
        {T::Stockpot, 0, 7},  {T::Soybean, 0, -1},   {T::SameColor, 0, -1}, {T::Charred, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(rule->getRuleType(c.type, c.colour), c.kind) << c.type;
}

// Without the skeleton files (fixture levels, headless tools) the tiles keep
// what they show as records, and a goal item still lands when its flight
// would have: 0.1 s after the tile went, plus the way at 960 units a second.
TEST_F(RuleTest, FlightsLandWithoutThePackage) {
    larder::LevelRecord r = record("level.tmx");
    r.set(30, 2);  // blue
    load(r);
    EXPECT_EQ(board->pools().collect, nullptr);
    EXPECT_EQ(board->pools().food, nullptr);
    T* blue = put({0, 8}, T::Ordinary, 1);
    ASSERT_NE(blue->getAttachment(T::TagBody), nullptr);
    // The attachment exists as a record, but there is no node behind it.
    EXPECT_EQ(blue->getAttachment(T::TagBody)->node, nullptr);
    EXPECT_EQ(blue->getChildrenCount(), 0u);
    // Without a goal slot the item flies to the middle of the board's top edge.
    const float way = MatchThreeChessBoard::positionForMapLoction({0, 8}).distance({360, 720}) / 960;
    // Drops the events of the start sequence, so the counts below belong to this one tile.
    board->events().clear();
    board->eliminateTile({0, 8}, false, true, false);
    float t = 0;
    // The limit of 5 s ends the loop if the item never lands. Until it does, the displayed number
    // must not change.
    while (board->getFlightsLanded() == 0 && t < 5) {
        step();
        t += kDt;
        if (board->getFlightsLanded() == 0) {
            EXPECT_EQ(board->events().count(larder::BoardEventKind::UpdateTargetNumber), 0);
        }
    }
    EXPECT_EQ(board->getFlightsLanded(), 1);
    EXPECT_GE(t, 0.1f + way);
    // Time moves in frames of 0.125 s, so the landing may be noticed late, but by less than two
    // frames.
    EXPECT_LT(t, 0.1f + way + 2 * kDt);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::UpdateTargetNumber, 12), 1);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::ShakeCloudAnimation, 0), 1);
    EXPECT_EQ(board->getFlightsInAir(), 0);
}

TEST_F(RuleTest, ColourGoalsCountOnlyTheirColour) {
    larder::LevelRecord r = record("level.tmx");
    r.set(30, 2);  // blue
    load(r);
    put({0, 0}, T::Ordinary, 3);
    board->eliminateTile({0, 0}, false, true, false);
    // One step of 0.125 s outlasts the 0.1 s delay, so a flight for the wrong colour would have
    // shown up by now.
    step();
    EXPECT_EQ(board->getRule()->getNumber(12), 2);
    EXPECT_FALSE(board->events().has(larder::BoardEventKind::Collect));
    // Three blue tiles against a goal of two: the number stops at 0, and the third tile starts no
    // flight, hence two Collect events.
    for (int i = 0; i < 3; ++i) {
        put({0, 0}, T::Ordinary, 1);
        board->eliminateTile({0, 0}, false, true, false);
    }
    EXPECT_EQ(board->getRule()->getNumber(12), 0);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::Collect, 12), 0);  // the flights start 0.1 s later
    step();
    EXPECT_EQ(board->events().count(larder::BoardEventKind::Collect, 12), 2);
    EXPECT_TRUE(board->isComplete());
}

TEST_F(RuleTest, FireGoalsNeedBurningCells) {
    larder::LevelRecord r = record("level.tmx");
    r.set(32, 1);  // red
    r.set(38, 2);  // red on fire
    load(r);
    board->setFireAt({1, 1}, true);
    auto hit = [&](MapLocation l) {
        put(l, T::Ordinary, 3);
        board->eliminateTile(l, false, true, false);
    };
    // Reads the whole list, because the plain and the fire goal share kind 14 and the kind alone
    // can't tell them apart.
    auto numbers = [&] {
        std::vector<int> n;
        for (const RuleInfo& g : board->getRule()->getRules()) n.push_back(g.number);
        return n;
    };
    hit({0, 0});  // the plain goal takes it
    EXPECT_EQ(numbers(), (std::vector<int>{0, 2}));
    hit({0, 0});  // off the fire: nothing
    EXPECT_EQ(numbers(), (std::vector<int>{0, 2}));
    hit({1, 1});
    EXPECT_EQ(numbers(), (std::vector<int>{0, 1}));
}

TEST_F(RuleTest, SpecialsCountOnlyWithTheirGoal) {
    struct Case {
        int column;  // 0: no goal
        int type;
        bool counts;
    };
    // Columns 25, 26 and 27 are the line, square and lightning goals. The last case pairs a
    // lightning with a line goal, which must not count.
    const Case cases[] = {{0, T::Horizontal, false}, {25, T::Vertical, true}, {26, T::Square, true},
                          {27, T::Lightning, true}, {25, T::Lightning, false}};
    for (const Case& c : cases) {
        larder::LevelRecord r = record("level.tmx");
        r.set(30, 5);
        if (c.column) r.set(c.column, 3);
        load(r);
        put({4, 4}, c.type, 1);
        board->tileAt({4, 4})->setTileType(c.type, 1);
        board->eliminateTile({4, 4}, true, true, false);
        int total = 0;
        for (const RuleInfo& g : board->getRule()->getRules()) total += g.number;
        // For a vertical with column 25 this is 5 + 3 - 1 = 7; for the lightning with the same
        // column it stays 8.
        EXPECT_EQ(total, 5 + (c.column ? 3 : 0) - (c.counts ? 1 : 0)) << c.column << " " << c.type;
        EXPECT_EQ(board->getRule()->getNumber(12), 5);  // a blue special is not a blue tile
        // The next load adds a new board to the same scene, so the old one has to leave or both
        // would be stepped.
        scene->removeChild(board);
    }
}

TEST_F(RuleTest, LevelWithoutGoalsIsComplete) {
    load(record("level.tmx"));
    EXPECT_TRUE(board->getRule()->isComplete());
    EXPECT_TRUE(board->isComplete());
    EXPECT_TRUE(board->getRule()->isCompleteTarget(T::Ordinary, 1));
    EXPECT_FALSE(board->getRule()->decrease(12));
    // getRuleType gives -1 for tiles without a kind, so decrease has to take it and report that
    // nothing was counted.
    EXPECT_FALSE(board->getRule()->decrease(-1));
}

TEST_F(RuleTest, SnapshotAndRestore) {
    larder::LevelRecord r = record("level.tmx");
    r.set(31, 4);
    load(r);
    larder::MatchThreeRule* rule = board->getRule();
    rule->addScore(300);
    rule->storage();
    rule->decrease(13);
    rule->addScore(50);
    // With false the goal stays at 3 and the snapshot is kept, so the restore(true) below can
    // still bring back 4 and 300.
    rule->restore(false);
    EXPECT_EQ(rule->getNumber(13), 3);
    rule->restore(true);
    EXPECT_EQ(rule->getNumber(13), 4);
    EXPECT_EQ(rule->getScore(), 300);
}

TEST_F(RuleTest, StarsFromThresholds) {
    larder::LevelRecord r = record("level.tmx");
    r.set(12, 1000);
    r.set(13, 2000);
    r.set(14, 3000);
    r.set(15, 4000);
    load(r);
    struct Case {
        int score, stars;
    };
    // Thresholds are inclusive: 999 gives no star, 1000 gives one. 9000 is past the fourth
    // threshold too, yet stays at three stars.
    for (Case c : {Case{0, 0}, Case{999, 0}, Case{1000, 1}, Case{2999, 2}, Case{3000, 3}, Case{9000, 3}}) {
        // addScore is relative, so the difference to the current score is added, such as 1 to go
        // from 999 to 1000.
        board->getRule()->addScore(c.score - board->getRule()->getScore());
        EXPECT_EQ(board->getStarCount(), c.stars) << c.score;
    }
}

TEST_F(RuleTest, JudgesReactOncePerRound) {
    larder::LevelRecord r = record("level.tmx");
    r.set(30, 9);
    r.set(31, 9);
    r.set(42, 6);
    r.set(43, 2);
    load(r);
    EXPECT_EQ(board->getJudgeIds(), (std::vector<int>{6, 2}));
    EXPECT_TRUE(board->events().countIf(larder::BoardEventKind::JudgePlace, [](const larder::BoardEvent& e) { return e.text == "pw_4.skel" && e.detail == "cai_pan_wei_zhi_2_1"; }) > 0);
    board->setRound(1);
    board->getRule()->decrease(12);
    // A second blue in the same round leaves the first judge at one reaction.
    board->getRule()->decrease(12);
    EXPECT_EQ(board->getJudgeReactions(), (std::vector<int>{1, 0}));
    board->getRule()->decrease(13);
    board->setRound(2);
    board->getRule()->decrease(12);
    // The yellow in round 1 brought the second judge to 1, and the blue in the new round brings
    // the first to 2.
    EXPECT_EQ(board->getJudgeReactions(), (std::vector<int>{2, 1}));
}

TEST_F(RuleTest, GoalDisplayTexts) {
    // all.dbc names the table to open, so both files must be on disk before openAllDBC.
    table("all.dbc", "id:integer,file:string\n7,goal.dbc\n");
    table("goal.dbc", "id:integer,img:string,fimg:string,anim:string,skin:integer,fanim:string,fskin:integer\n"
                      "12,blue.png,blue_f.png,fly_blue,3,fly_fire,0\n");
    DBCManage::getInstance()->openAllDBC("all.dbc");
    larder::LevelRecord r = record("level.tmx");
    r.set(30, 1);
    load(r);
    EXPECT_EQ(board->getRule()->getRuleImage(12), "blue.png");
    EXPECT_EQ(board->getRule()->getRuleAnim(12), "fly_blue");
    EXPECT_EQ(board->getRule()->getRuleAnimSkin(12), "3");
    // Kind 13 has no row in the table, which gives an empty text.
    EXPECT_EQ(board->getRule()->getRuleImage(13), "");
}

TEST_F(RuleTest, FourthStarOnceTheLevelHoldsAStar) {
    larder::LevelRecord r = record("level.tmx");
    r.set(12, 100);
    r.set(13, 200);
    r.set(14, 300);
    r.set(15, 400);
    r.set(17, 500);
    GameData::getInstance()->currentLevelId = 57;
    GameData::getInstance()->spMode = false;
    larder::UserData::getInstance()->setLevelResult(57, false, 0, 0);
    load(r);
    // 450 is past the fourth threshold of 400, so only the stored result holds the fourth star
    // back.
    board->getRule()->addScore(450);
    EXPECT_EQ(board->getStarBoxCount(), 3);
    EXPECT_EQ(board->getStarCount(), 3);
    // The same board now shows four boxes: the stored result is looked up when asked, not fixed at
    // load.
    larder::UserData::getInstance()->setLevelResult(57, false, 1, 120);
    EXPECT_EQ(board->getStarBoxCount(), 4);
    EXPECT_EQ(board->getStarCount(), 4);
    // SetUp resets neither the profile nor the level id, so later tests would otherwise see them.
    larder::UserData::getInstance()->setLevelResult(57, false, 0, 0);
    GameData::getInstance()->currentLevelId = 0;
}

TEST_F(RuleTest, WinStarPositionsFromTheLayout) {
    load(record("level.tmx"));
    eng::Node* layout = eng::Node::create();
    layout->setPosition({100, 50});
    for (int k = 1; k <= 2; ++k) {
        eng::Node* star = eng::Node::create();
        // Markers are looked up by star count, then index: star_pos_2_1 is the first of two.
        star->setName("star_pos_2_" + std::to_string(k));
        star->setPosition({10.0f * k, 5});
        layout->addChild(star);
    }
    scene->addChild(layout);
    board->setWinStarPosition(layout, 2);
    // Each position is the layout's plus the marker's own: 100 + 10 and 50 + 5 give (110, 55).
    EXPECT_EQ(GameData::getInstance()->winStarPositions, (std::vector<eng::Vec2>{{110, 55}, {120, 55}}));
    // A value the layout can't produce, so an overwrite or a clear by the next call would be
    // noticed.
    GameData::getInstance()->winStarPositions = {{1, 1}};
    board->setWinStarPosition(layout, 3);  // no markers for three: unchanged
    EXPECT_EQ(GameData::getInstance()->winStarPositions, (std::vector<eng::Vec2>{{1, 1}}));
    GameData::getInstance()->winStarPositions.clear();
}
