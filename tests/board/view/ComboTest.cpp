// The combo counter: its sounds per group, the badge and number from the
// third group on, how long the badge stays, and the encouragement word.
#include <climits>
#include <cstdint>

#include "BoardFxSupport.h"

using namespace larder;

using namespace boardfx;

class ComboTest : public BoardFxFixture {
protected:
    void SetUp() override {
        BoardFxFixture::SetUp();
        ASSERT_NE(makeFxBoard(), nullptr) << MatchThreeChessBoard::getLastError();
        badge = board->effects().comboBadge;
        ASSERT_NE(badge, nullptr);
    }
    // One eliminated group, then a frame: the audio player lets the same
    // sound go again only after its short life.
    void group() {
        board->showCombo(true, 1);
        step();
    }
    eng::SkeletonAnimation* badge = nullptr;
};

TEST_F(ComboTest, LadderOfSoundsBadgeAndNumber) {
    struct Expect {
        int sound;
        bool badge;
    };
    const Expect ladder[] = {{36, false}, {37, false}, {38, true}, {39, true}, {40, true},
                             {41, true},  {42, true},  {43, true}, {43, true}, {43, true}};
    int n = 0;
    for (const Expect& e : ladder) {
        ++n;
        board->events().clear();
        group();
        EXPECT_EQ(soundsPlayed(), std::vector<int>{e.sound}) << "group " << n;
        EXPECT_EQ(badge->isVisible(), e.badge) << "group " << n;
        if (n == 3) {
            EXPECT_EQ(currentAnimation(badge), "chuxian");
            EXPECT_FALSE(comboNumber->isVisible()) << "the number waits for the badge's event";
            step(2);
            EXPECT_TRUE(comboNumber->isVisible());
            EXPECT_EQ(comboNumber->getString(), "3");
        }
        if (n > 3) {
            EXPECT_EQ(comboNumber->getString(), std::to_string(n));
        }
    }
    // The sounds reach the audio engine as the audio table names them.
    const std::vector<std::string> files = filesPlayed();
    ASSERT_EQ(files.size(), 10u);
    EXPECT_EQ(files.front(), "sfx_36.wav");
    EXPECT_EQ(files.back(), "sfx_43.wav");
}

TEST_F(ComboTest, NumberPopsIn) {
    for (int i = 0; i < 3; ++i) group();
    step(2);
    ASSERT_TRUE(comboNumber->isVisible());
    group();  // the fourth: the badge is up, the number pops at once
    EXPECT_GT(comboNumber->getScale(), 0.0f);
    EXPECT_LT(comboNumber->getScale(), 1.8f);
    step(4);
    EXPECT_FLOAT_EQ(comboNumber->getScale(), 1.0f);
    EXPECT_EQ(comboNumber->getString(), "4");
}

TEST_F(ComboTest, HidingWaitsWhileTheLastComboIsFresh) {
    struct Case {
        int framesBeforeHide;  // after the third group (0.125 s each)
        int framesUntilHidden; // after hideCombo: the number goes
    };
    // 0.25 s after the last combo: it stays 1 s more; 1 s after: at once.
    const Case cases[] = {{2, 8}, {8, 0}};
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) group();
        step(c.framesBeforeHide - 1);
        ASSERT_TRUE(comboNumber->isVisible());
        board->hideCombo();
        if (c.framesUntilHidden > 0) {
            step(c.framesUntilHidden - 1);
            EXPECT_TRUE(comboNumber->isVisible()) << c.framesBeforeHide;
            EXPECT_TRUE(badge->isVisible());
            step();
        }
        EXPECT_FALSE(comboNumber->isVisible()) << c.framesBeforeHide;
        EXPECT_EQ(currentAnimation(badge), "xiaoshi");
        step(4);
        EXPECT_FALSE(badge->isVisible()) << "hidden once \"xiaoshi\" ends";
    }
}

TEST_F(ComboTest, ANewComboKeepsAWaitingBadge) {
    for (int i = 0; i < 3; ++i) group();
    board->hideCombo();  // fresh: the badge would leave in 1 s
    step(4);
    for (int i = 0; i < 3; ++i) group();  // the next turn reaches 3 before that
    step(6);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_TRUE(comboNumber->isVisible());
    EXPECT_EQ(comboNumber->getString(), "3");
}

TEST_F(ComboTest, CompleteLevelShowsNoBadgeAndNoWord) {
    board->setComplete(true);
    for (int i = 0; i < 4; ++i) group();
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(soundsPlayed(), (std::vector<int>{36, 37, 38, 39}));
    board->events().clear();
    board->hideCombo();
    EXPECT_FALSE(board->events().has(larder::BoardEventKind::ShowEncourage));
    EXPECT_TRUE(soundsPlayed().empty());
    EXPECT_EQ(board->effects().combo, 0);
}

TEST_F(ComboTest, EncouragementWordAfterTheTurn) {
    for (int i = 0; i < 5; ++i) group();
    board->events().clear();
    board->hideCombo();
    eng::SkeletonAnimation* word = board->getEncourageSkeleton();
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(word->isVisible());
    EXPECT_EQ(currentAnimation(word), "jingcai");
    EXPECT_FLOAT_EQ(word->getTimeScale(), 1.1f);
    EXPECT_EQ(soundsPlayed(), std::vector<int>{73});
    // While it shows, the next turn's word waits its turn.
    for (int i = 0; i < 3; ++i) group();
    board->events().clear();
    board->hideCombo();
    EXPECT_TRUE(soundsPlayed().empty());
    step(8);
    EXPECT_FALSE(word->isVisible()) << "hidden when its word ends";
}

TEST_F(ComboTest, NoWordBelowThree) {
    group();
    group();
    board->hideCombo();
    eng::SkeletonAnimation* word = board->getEncourageSkeleton();
    ASSERT_NE(word, nullptr);
    EXPECT_FALSE(word->isVisible());
    EXPECT_FALSE(board->events().has(larder::BoardEventKind::ShowEncourage));
}

// Bounds compared as signed 64-bit values: lower inclusive, upper exclusive.
TEST_F(ComboTest, EncouragementRowsByRange) {
    table("encourage.dbc",
          "id:integer,from:integer,below:integer,animation:string\n"
          "1,3,5,a\n2,5,7,b\n3,-10,0,negative\n4,10,9000000000000000000,huge\n5,5,6,shadowed\n");
    DBCManage::release();
    DBCManage::getInstance()->openAllDBC("all.dbc");
    struct Case {
        std::int64_t count;
        int index;  // 0: no word
        const char* name;
    };
    const Case cases[] = {
        {2, 0, ""},
        {3, 1, "a"},
        {4, 1, "a"},
        {5, 2, "b"},  // the first matching row wins
        {6, 2, "b"},
        {7, 0, ""},
        {0, 0, ""},
        {-1, 3, "negative"},
        {-10, 3, "negative"},
        {-11, 0, ""},
        {10, 4, "huge"},
        {INT_MAX, 4, "huge"},
        {8999999999999999999, 4, "huge"},
        {9000000000000000000, 0, ""},
        {INT64_MIN, 0, ""},
    };
    for (const Case& c : cases) {
        int index = 0;
        std::string name;
        const bool found = MatchThreeChessBoard::getEncourageIndex(c.count, index, name);
        EXPECT_EQ(found, c.index != 0) << c.count;
        if (found) {
            EXPECT_EQ(index, c.index) << c.count;
            EXPECT_EQ(name, c.name) << c.count;
        }
    }
}

TEST_F(ComboTest, NoTableNoWord) {
    DBCManage::release();
    int index = 7;
    std::string name = "kept";
    EXPECT_FALSE(MatchThreeChessBoard::getEncourageIndex(4, index, name));
    EXPECT_EQ(index, 7);
    EXPECT_EQ(name, "kept");
}

TEST_F(ComboTest, TurnsOfTheBoardCountTheirGroups) {
    // Three separate groups of a real elimination count as three combos.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) put({x, y}, T::Ordinary, 1 + (x + 2 * y) % 4);
    board->eliminateNonSpecialTiles({{0, 0}, {1, 0}}, true);
    board->eliminateNonSpecialTiles({{0, 2}, {1, 2}}, true);
    board->eliminateNonSpecialTiles({{0, 4}, {1, 4}}, true);
    EXPECT_EQ(board->effects().combo, 3);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(soundsPlayed(), (std::vector<int>{36, 37, 38}));
}
