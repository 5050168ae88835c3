// The heroes: which colour each stands for, who takes part, the hero colour
// of a move, energy and its bar, and the dispatch of the skill buttons.
#include "HeroTestSupport.h"

namespace board_test {
namespace {

// Checks the heroes' energy from the removed tile to the spent skill. A tile's colour picks the
// hero, and if that hero is in the level record a ball carries energy to its bar, which stops at
// the maximum; a skill button then spends the full bar. The colour and button name lookups are
// static and are tested without a board, while the other tests build a level and read the bars and
// the event log.
class HeroEnergyTest : public HeroFixture {};

TEST(HeroColours, IndexAndColourTable) {
    struct Case {
        int colour, index;
    };
    const Case cases[] = {{T::Red, 0}, {T::Blue, 1}, {T::Yellow, 2}, {T::Purple, 3},
                          {T::Green, -1}, {T::Brown, -1}, {0, -1}, {7, -1}};
    for (const Case& c : cases) EXPECT_EQ(BoardHeroes::getActorIndexByColor(c.colour), c.index) << c.colour;
    const int back[] = {T::Red, T::Blue, T::Yellow, T::Purple};
    // The way back from index to colour has to undo the table above; indexes outside 0 to 3 give
    // -1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(BoardHeroes::getColorByActor(i), back[i]);
    EXPECT_EQ(BoardHeroes::getColorByActor(-1), -1);
    EXPECT_EQ(BoardHeroes::getColorByActor(4), -1);
}

TEST(HeroColours, ButtonNamesNameAHeroOnlyByTheirLastDigitOneToFour) {
    struct Case {
        const char* name;
        int index;
    };
    // The index is one less than the digit: "Button_1" gives 0 and "ji_neng_button_4" gives 3.
    const Case cases[] = {{"Button_1", 0}, {"ji_neng_button_4", 3}, {"Button_3", 2}, {"Button_0", -1},
                          {"Button_5", -1}, {"Button_", -1}, {"", -1}, {"Button_x", -1}};
    for (const Case& c : cases) EXPECT_EQ(BoardHeroes::indexFromButtonName(c.name), c.index) << c.name;
}

TEST_F(HeroEnergyTest, OnlyTheRecordsHeroesTakePartAndPickTheMovesColour) {
    // Red and yellow take part; blue does not.
    ASSERT_NE(makeHeroLevel(oneMove(), heroRecord({0, 2})), nullptr);
    EXPECT_NE(hero(0), nullptr);
    EXPECT_EQ(hero(1), nullptr);
    EXPECT_NE(hero(2), nullptr);
    EXPECT_EQ(hero(3), nullptr);
    EXPECT_EQ(hero(0)->getMaxEnergy(), kMaxEnergy);
    struct Case {
        std::size_t sizeA, sizeB;
        int colourB, colourA, want;
        const char* what;
    };
    // Sizes and colours are crossed: sizeA goes with colourB and sizeB with colourA. In the second
    // row sizeB 3 and colourA make a green group; yellow has a hero, but its size is 0, so the
    // answer is 0. In the third both groups count, and group B's yellow goes before red. With both
    // sizes 0 the colours alone decide.
    const Case cases[] = {
        {3, 3, T::Yellow, T::Green, T::Yellow, "group B green without hero, group A yellow"},
        {0, 3, T::Yellow, T::Green, 0, "a green group of 3 and no yellow group"},
        {3, 3, T::Red, T::Yellow, T::Yellow, "group B first"},
        {3, 0, T::Blue, T::Red, 0, "blue has no hero here"},
        {0, 0, T::Red, T::Blue, T::Red, "two specials: A's colour has none, B's has"},
        {0, 0, T::Green, T::Brown, 0, "two specials without heroes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(board->getMatchColor(c.sizeA, c.sizeB, c.colourB, c.colourA), c.want) << c.what;
}

TEST_F(HeroEnergyTest, EnergyStopsAtTheMaximumWithItsSounds) {
    ASSERT_NE(makeHeroLevel(oneMove()), nullptr);
    board->events().clear();
    // Three more than the bar holds, so the last three calls find it full and must add neither
    // energy nor sound.
    for (int i = 0; i < kMaxEnergy + 3; ++i) heroes().addEnergy(0, 1);
    EXPECT_EQ(hero(0)->getEnergy(), kMaxEnergy);
    EXPECT_TRUE(heroes().isEnoughEnergy(0));
    EXPECT_FLOAT_EQ(hero(0)->getEnergyPercent(), 100.0f);
    // Sound 7 for each ball below full, 8 once when full, nothing after.
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PlayEffect, 7), kMaxEnergy - 1);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PlayEffect, 8), 1);
}

TEST_F(HeroEnergyTest, AHeroWithoutAMaximumIsNeverFullAndShowsZeroPercent) {
    ASSERT_NE(makeHeroLevel(oneMove(), heroRecord(), 0), nullptr);
    ASSERT_NE(hero(0), nullptr);
    heroes().addEnergy(0, 10);
    EXPECT_EQ(hero(0)->getEnergy(), 0);
    // With a maximum of 0 there is nothing to divide by, so the percentage is plainly 0, and 0 of
    // 0 must not count as full.
    EXPECT_FLOAT_EQ(hero(0)->getEnergyPercent(), 0.0f);
    EXPECT_FALSE(heroes().isEnoughEnergy(0));
    EXPECT_FALSE(heroes().useEnergy(0));
}

TEST_F(HeroEnergyTest, RemovedTilesOfAHerosColourSendItsEnergyOnArrival) {
    // The centre (colour 1, blue) to the right makes 5,4 6,4 7,4: three blue tiles.
    ASSERT_NE(makeHeroLevel(with(pattern(), {{4, 4}, {6, 4}, {7, 4}}, '1'), heroRecord({1}), 50), nullptr);
    swap({4, 4}, {5, 4});
    waitIdle();
    // The board can be idle while balls are still in the air, and energy is added only when they
    // land.
    waitBalls();
    const int balls = board->events().count(larder::BoardEventKind::CollectEnergy, T::Blue);
    // Falling tiles may form further blue groups, so three is only the lower bound, and the energy
    // is compared with the balls logged.
    EXPECT_GE(balls, 3);
    EXPECT_EQ(hero(1)->getEnergy(), balls);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::CollectEnergy, T::Red), 0) << "red has no hero";
}

TEST_F(HeroEnergyTest, NoEnergyOnceTheLevelIsComplete) {
    ASSERT_NE(makeHeroLevel(oneMove()), nullptr);
    // Once the level is complete, collecting sends no ball and the passive skill is not cast.
    board->setComplete(true);
    heroes().collectEnergy({0, 0}, T::Red, false);
    waitBalls();
    EXPECT_EQ(heroes().getBallsInAir(), 0);
    EXPECT_EQ(hero(0)->getEnergy(), 0);
    heroes().castPassiveSkill(T::Red);
    EXPECT_EQ(heroes().getPassiveCasts(), 0);
}

TEST_F(HeroEnergyTest, TheSkillLevelCastsFreeButASpecialLevelOfTheSameNumberPays) {
    for (int id : {13, 10013, 12}) {
        SCOPED_TRACE(id);
        larder::LevelRecord r = heroRecord();
        r.id = id;
        ASSERT_NE(makeHeroLevel(oneMove(), r), nullptr);
        fill(1);
        ASSERT_TRUE(heroes().isEnoughEnergy(1));
        EXPECT_TRUE(heroes().useEnergy(1));
        // useEnergy succeeds for all three ids, but only level 13 leaves the bar full; 10013 pays
        // just as level 12 does.
        EXPECT_EQ(heroes().isEnoughEnergy(1), id == 13);
        scene->removeAllChildren();
    }
}

TEST_F(HeroEnergyTest, SkillButtonsAreIgnoredWhileMovingForAbsentHeroesAndWithoutEnergy) {
    ASSERT_NE(makeHeroLevel(oneMove(), heroRecord({0, 1})), nullptr);
    // Without energy nothing starts.
    heroes().castActiveSkill(1);
    EXPECT_FALSE(heroes().isFrozen());
    // An absent hero's button does nothing, even with a name that parses.
    heroes().castActiveSkill(3);
    EXPECT_FALSE(heroes().skills().isCastSkilling());
    // While the board moves, a full hero's tap is ignored.
    fill(1);
    board->setMoving(true);
    heroes().castActiveSkill(1);
    EXPECT_TRUE(heroes().isEnoughEnergy(1));
    board->setMoving(false);
    // The same hero with the same full bar: only the moving flag has changed, so the flag alone
    // held back the cast above.
    heroes().castActiveSkill(1);
    EXPECT_FALSE(heroes().isEnoughEnergy(1));
    EXPECT_TRUE(heroes().isFrozen());
}

}  // namespace
}  // namespace board_test
