// Passive skills: a hero whose colour is matched two moves in a row casts at
// the end of the second move's turn; what each hero's cast does.
#include "HeroTestSupport.h"

namespace board_test {
namespace {

class PassiveSkillTest : public HeroFixture {};

// Two blue moves: the centre to the right (5,4 6,4 7,4), then 1,1 to the
// right (2,1 3,1 4,1).
std::vector<std::string> twoBlueMoves() {
    return with(pattern(), {{4, 4}, {6, 4}, {7, 4}, {1, 1}, {3, 1}, {4, 1}}, '1');
}

TEST_F(PassiveSkillTest, TwoMovesOfTheSameColourCastAtTheEndOfTheSecond) {
    ASSERT_NE(makeHeroLevel(twoBlueMoves(), heroRecord({1}), 1000), nullptr);
    swap({4, 4}, {5, 4});
    waitIdle();
    EXPECT_EQ(board->turnState().activeColor, T::Blue);
    EXPECT_EQ(heroes().getPassiveCasts(), 0);
    const int squares = countType(T::Square);
    swap({1, 1}, {2, 1});
    waitIdle();
    EXPECT_EQ(heroes().getPassiveCasts(), 1);
    EXPECT_EQ(board->turnState().activeColor, 0) << "the count starts again";
    EXPECT_EQ(countType(T::Square), squares + 2);
    EXPECT_TRUE(board->getActionList()->isEmpty()) << "the hold on the turn was released";
}

TEST_F(PassiveSkillTest, ActivationSequencesTable) {
    ASSERT_NE(makeHeroLevel(oneMove()), nullptr);
    struct Case {
        std::vector<int> colours;  // hero colour of each move (0 none)
        std::vector<int> casts;    // what each move queues
        const char* what;
    };
    const Case cases[] = {
        {{T::Red, T::Red, T::Red}, {0, T::Red, 0}, "a third red move only activates again"},
        {{T::Red, T::Blue, T::Red}, {0, 0, 0}, "another colour between starts again"},
        {{T::Red, 0, T::Red}, {0, 0, 0}, "a move without hero colour starts again"},
        {{T::Red, T::Red, T::Red, T::Red}, {0, T::Red, 0, T::Red}, "every second move"},
    };
    for (const Case& c : cases) {
        board->turnState().activeColor = 0;
        std::vector<int> got;
        for (int colour : c.colours) got.push_back(heroes().activate(colour));
        EXPECT_EQ(got, c.casts) << c.what;
    }
}

TEST_F(PassiveSkillTest, ConversionsOfHeroesZeroToTwoUseOnlyUnlockedOrdinaryTiles) {
    // A field of locked tiles but one or two ordinary cells.
    struct Case {
        int hero;
        int ordinaries;
        int type;
    };
    const Case cases[] = {{0, 1, -1}, {1, 1, T::Square}, {2, 2, T::Lightning}, {1, 0, T::Square}, {0, 3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " with " << c.ordinaries);
        ASSERT_NE(makeHeroLevel(oneMove()), nullptr);
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (T* t = board->tileAt({x, y})) t->setLockLevel(x * 9 + y < c.ordinaries ? 0 : 1);
        heroes().releasePassiveSkill(BoardHeroes::getColorByActor(c.hero));
        for (int i = 0; i < 40; ++i) step();
        int converted = 0;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                const T* t = board->tileAt({x, y});
                if (!t || !t->isSpecialTile()) continue;
                ++converted;
                EXPECT_EQ(t->getLockLevel(), 0) << "a locked tile was converted";
                if (c.type >= 0)
                    EXPECT_EQ(t->getTileType(), c.type);
                else
                    EXPECT_TRUE(t->getTileType() == T::Horizontal || t->getTileType() == T::Vertical);
            }
        EXPECT_EQ(converted, std::min(c.ordinaries, 2));
        scene->removeAllChildren();
    }
}

TEST_F(PassiveSkillTest, HarmfulCellsAreWeightedByTheirLayers) {
    ASSERT_NE(makeHeroLevel(oneMove()), nullptr);
    board->tileAt({2, 2})->setLockLevel(2);
    board->setIceLevel({6, 6}, 1);
    // A crab counts once whatever its level; ice under it adds its own.
    board->tileAt({4, 7})->setCrabLevel(2);
    board->setIceLevel({4, 7}, 1);
    const std::vector<MapLocation> harmful = board->getHarmfulLocations(false, true);
    EXPECT_EQ(std::count(harmful.begin(), harmful.end(), MapLocation{2, 2}), 2);
    EXPECT_EQ(std::count(harmful.begin(), harmful.end(), MapLocation{6, 6}), 1);
    EXPECT_EQ(std::count(harmful.begin(), harmful.end(), MapLocation{4, 7}), 2);
    EXPECT_EQ(harmful.size(), 5u);
    const std::vector<MapLocation> ordinary = board->getHarmfulLocations(true, false);
    EXPECT_EQ(std::count(ordinary.begin(), ordinary.end(), MapLocation{2, 2}), 0);
    EXPECT_EQ(std::count(ordinary.begin(), ordinary.end(), MapLocation{6, 6}), 1) << "an ordinary tile on ice";
}

TEST_F(PassiveSkillTest, PurpleStrikesLayersIceAndTiles) {
    // Seeds decide which of the three weighted cells the two strikes take;
    // whatever they take, each strike removes exactly one layer of it.
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        heroTable();
        larder::LevelRecord r = heroRecord();
        r.set(29, 1);  // an ice goal: ice melts only on such levels
        ASSERT_NE(makeController(oneMove(), r, seed), nullptr);
        board->tileAt({2, 2})->setLockLevel(2);
        board->setIceLevel({6, 6}, 1);
        heroes().releasePassiveSkill(T::Purple);
        waitIdle();
        const int lockLeft = board->tileAt({2, 2}) ? board->tileAt({2, 2})->getLockLevel() : 0;
        const int iceLeft = board->getIceLevel({6, 6});
        EXPECT_EQ(lockLeft + iceLeft, 1) << "two strikes take two of the three layers";
        scene->removeAllChildren();
    }
}

}  // namespace
}  // namespace board_test
