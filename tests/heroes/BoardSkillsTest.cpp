// The heroes' active skills and the boosters chosen before a level: the
// eliminate cross, the freeze and its thaw, the restore and its snapshot,
// the three boosters.
#include "HeroTestSupport.h"
#include "board/MatchThreeRule.h"
#include "data/GameData.h"

namespace board_test {
namespace {

// Casts the heroes' skills on small prepared boards and compares the grid, steps, energy and event
// log before and after. The hero's index picks the skill: 0 the eliminate cross, 1 the freeze, 2
// the shuffle, 3 the restore. A cast needs a full bar, so a test builds the level, calls fill,
// casts, and waits for the board to settle before it looks. The booster tests further down instead
// put item ids into GameData before the controller is made, because the level takes them as it
// starts.
class BoardSkillsTest : public HeroFixture {};

using K = larder::BoardEventKind;

// Moves that each make a blue group of three, one after the other, on the
// pattern board: the centre right, 1,1 right, 1,7 right.
std::vector<std::string> threeBlueMoves() {
    // The first cell of each triple is the tile to move, the other two wait for it: 1,1 swapped
    // with 2,1 gives 2,1 3,1 4,1.
    return with(pattern(), {{4, 4}, {6, 4}, {7, 4}, {1, 1}, {3, 1}, {4, 1}, {1, 7}, {3, 7}, {4, 7}}, '1');
}
// The order matters. The first move clears columns 5 to 7, which the others do not use, and the
// second clears row 1, above the third's row 7. Played before the second, the third would open
// gaps below the tiles waiting at 3,1 and 4,1.
const std::pair<MapLocation, MapLocation> kMoves[] = {{{4, 4}, {5, 4}}, {{1, 1}, {2, 1}}, {{1, 7}, {2, 7}}};

TEST_F(BoardSkillsTest, EliminateCrossHitsSeventeenCellsAndTheCentreTwiceAtOnce) {
    ASSERT_NE(makeHeroLevel(oneMove()), nullptr);
    const auto items = heroes().skills().crossItems({4, 4});
    // Nine cells of the row and nine of the column; the centre belongs to both and is listed
    // twice, so 18 items cover 17 cells.
    ASSERT_EQ(items.size(), 18u);
    std::set<MapLocation> distinct;
    std::vector<std::pair<int, int>> centre;
    for (const auto& item : items) {
        distinct.insert(item.location);
        if (item.location == MapLocation{4, 4}) centre.push_back({item.order, item.linePosition});
    }
    EXPECT_EQ(distinct.size(), 17u);
    // The row takes orders 0 to 8 and the column goes on from 9. The column starts at y 8, so the
    // centre is its fifth cell, at line position 4 and order 9 + 4 = 13.
    EXPECT_EQ(centre, (std::vector<std::pair<int, int>>{{4, 4}, {13, 4}}));
    // The column runs from the bottom row up.
    EXPECT_EQ(items[9].location, (MapLocation{4, 8}));
    EXPECT_EQ(items[9].linePosition, 0);
}

TEST_F(BoardSkillsTest, EliminateCrossSkipsHolesButKeepsCounting) {
    std::vector<std::string> rows = oneMove();
    // The rows are indexed by y first and x second.
    rows[4][0] = '0';  // a hole at 0,4
    ASSERT_NE(makeHeroLevel(rows), nullptr);
    const auto items = heroes().skills().crossItems({4, 4});
    ASSERT_EQ(items.size(), 17u);
    // The hole yields no item but still uses up its number, so the first item is 1,4 with order 1,
    // not 0. The timing of the remaining cells thus stays the same as on a full row.
    EXPECT_EQ(items.front().location, (MapLocation{1, 4}));
    EXPECT_EQ(items.front().order, 1);
    EXPECT_EQ(items.front().linePosition, 1);
}

TEST_F(BoardSkillsTest, TheCentresTwoHitsTakeALockAndTheTileOrBothIceLevelsOfAnEmptyCell) {
    struct Case {
        const char* what;
        bool lock;  // else an empty cell with ice of level 2
    };
    for (const Case& c : {Case{"lock of level 1", true}, Case{"empty cell on ice 2", false}}) {
        SCOPED_TRACE(c.what);
        larder::LevelRecord r = heroRecord();
        r.set(29, 1);  // an ice goal: ice melts only on such levels
        ASSERT_NE(makeHeroLevel(oneMove(), r), nullptr);
        fill(0);
        if (c.lock) {
            // The first hit on the centre takes the lock and the second the tile, so one removal
            // is expected there, not two.
            board->tileAt({4, 4})->setLockLevel(1);
        } else {
            clearCell({4, 4});
            // A hit melts one level, so it takes both to get from 2 to 0; a single hit would leave
            // 1.
            board->setIceLevel({4, 4}, 2);
        }
        const int steps = board->getSteps();
        // Cleared so that the removals counted below are those of the cast alone.
        board->events().clear();
        // For this skill the button only opens the choice of a cell and holds the board as moving;
        // chooseEliminateCell does the rest.
        heroes().castActiveSkill(0);
        ASSERT_TRUE(heroes().skills().isChoosingCell());
        EXPECT_TRUE(board->isMoving());
        EXPECT_TRUE(heroes().isEnoughEnergy(0)) << "energy is spent only when a cell is chosen";
        heroes().skills().chooseEliminateCell({4, 4});
        EXPECT_FALSE(heroes().isEnoughEnergy(0));
        EXPECT_TRUE(heroes().skills().isCastSkilling());
        waitIdle();
        EXPECT_FALSE(heroes().skills().isCastSkilling());
        EXPECT_FALSE(board->isMoving());
        if (c.lock)
            EXPECT_EQ(board->events().countAt(K::RemoveTile, {4, 4}), 1) << "unlocked, then removed";
        else
            EXPECT_EQ(board->getIceLevel({4, 4}), 0);
        // The rest of the cross went once each.
        EXPECT_EQ(board->events().countAt(K::RemoveTile, {0, 4}), 1);
        EXPECT_EQ(board->events().countAt(K::RemoveTile, {4, 0}), 1);
        EXPECT_EQ(board->getSteps(), steps) << "a skill spends no step";
        scene->removeAllChildren();
    }
}

TEST_F(BoardSkillsTest, EliminateCancelledKeepsTheEnergy) {
    ASSERT_NE(makeHeroLevel(oneMove()), nullptr);
    fill(0);
    // Cleared here so that the count of sound 31 starts with the button.
    board->events().clear();
    heroes().castActiveSkill(0);
    ASSERT_TRUE(heroes().skills().isChoosingCell());
    heroes().skills().cancelEliminate(true);
    EXPECT_FALSE(heroes().skills().isChoosingCell());
    EXPECT_FALSE(board->isMoving());
    EXPECT_TRUE(heroes().isEnoughEnergy(0));
    EXPECT_GE(board->events().count(K::PlayEffect, 31), 2) << "the button and the cancel both sound";
    // An invalid cell cancels as well, and spends nothing.
    heroes().castActiveSkill(0);
    heroes().skills().chooseEliminateCell({-1, 3});
    EXPECT_FALSE(heroes().skills().isChoosingCell());
    EXPECT_TRUE(heroes().isEnoughEnergy(0));
}

TEST_F(BoardSkillsTest, FreezeSparesThreeMovesThenThawsOnce) {
    // A maximum of 1000 keeps the blue tiles removed by the three moves from filling hero 1 again.
    ASSERT_NE(makeHeroLevel(threeBlueMoves(), heroRecord({1}), 1000), nullptr);
    fill(1);
    heroes().castActiveSkill(1);
    waitIdle();
    ASSERT_TRUE(heroes().isFrozen());
    EXPECT_EQ(heroes().skills().getFreezeCounter(), 3);
    const int steps = board->getSteps();
    // The number in the name is what the counter has left. It starts at 3, and each swap takes one
    // off at once, before the board settles, giving 2, 1 and 0.
    const char* shown[] = {"ice_2", "ice_1", "ice_0"};
    for (int i = 0; i < 3; ++i) {
        swap(kMoves[i].first, kMoves[i].second);
        EXPECT_EQ(heroes().skills().getFreezeAttachment(), shown[i]);
        waitIdle();
        EXPECT_EQ(board->getSteps(), steps) << "move " << i;
    }
    // The third move's turn end started the thaw; "removeIcicle" follows.
    EXPECT_TRUE(heroes().skills().isThawing());
    step(2);
    EXPECT_FALSE(heroes().isFrozen());
    EXPECT_FALSE(heroes().skills().isThawing());
    // A second check changes nothing.
    heroes().checkFreeze();
    EXPECT_FALSE(heroes().isFrozen());
    EXPECT_EQ(heroes().skills().getFreezeCounter(), 0);
}

TEST_F(BoardSkillsTest, FreezeIsRefusedWhileFrozenOrThawingAndWorksAgainAfter) {
    ASSERT_NE(makeHeroLevel(oneMove(), heroRecord(), 1), nullptr);
    fill(1);
    // Called on the skills directly, not through the button, so the refusals below are this
    // method's own. It also spends the energy itself, which is why a full bar afterwards proves a
    // refusal.
    heroes().skills().freezeChessBoard();
    waitIdle();
    ASSERT_TRUE(heroes().isFrozen());
    // Filled again so that a second freeze could be paid for; being frozen is then the only thing
    // in its way.
    fill(1);
    heroes().skills().freezeChessBoard();
    EXPECT_TRUE(heroes().isEnoughEnergy(1)) << "refused while frozen";
    EXPECT_EQ(heroes().skills().getFreezeCounter(), 3);
    // Counter 0 at a turn end: the thaw starts; checkFreeze is idempotent.
    board->turnState().frozenRounds = 0;
    heroes().checkFreeze();
    heroes().checkFreeze();
    // Without the art the thaw's "02" has nothing to wait for: removeIcicle
    // is already due in 0.01 s.
    EXPECT_TRUE(heroes().skills().isThawing());
    heroes().skills().freezeChessBoard();
    EXPECT_TRUE(heroes().isEnoughEnergy(1)) << "refused while thawing";
    step(2);
    EXPECT_FALSE(heroes().isFrozen());
    // No new fill is needed: neither refusal touched the bar, so it can still pay for this freeze.
    heroes().skills().freezeChessBoard();
    EXPECT_FALSE(heroes().isEnoughEnergy(1));
    EXPECT_TRUE(heroes().isFrozen());
}

TEST_F(BoardSkillsTest, RestoreGivesBackTheStepOnceAndTheCasterStaysEmpty) {
    ASSERT_NE(makeHeroLevel(threeBlueMoves(), heroRecord({1, 3}), 1000), nullptr);
    const std::string before = grid();
    const int steps = board->getSteps();
    const std::int64_t score = board->getRule()->getScore();
    swap(kMoves[0].first, kMoves[0].second);
    waitIdle();
    ASSERT_EQ(board->getSteps(), steps - 1);
    const int blueEnergy = hero(1)->getEnergy();
    // Without some energy gained by the move, the later check for 0 would prove nothing.
    ASSERT_GT(blueEnergy, 0);
    // The caster is filled after the move, so this energy is not part of the state the restore
    // goes back to.
    fill(3);
    heroes().castActiveSkill(3);
    waitIdle();
    EXPECT_EQ(grid(), before);
    EXPECT_EQ(board->getSteps(), steps);
    EXPECT_EQ(board->getRule()->getScore(), score);
    EXPECT_EQ(board->getRound(), 0);
    EXPECT_EQ(hero(1)->getEnergy(), 0) << "blue's energy as before the move";
    EXPECT_EQ(hero(3)->getEnergy(), 0) << "the caster's bar stays spent";
    // No second restore without a new move.
    fill(3);
    heroes().castActiveSkill(3);
    waitIdle();
    // A restore that had run would have emptied the bar; a full one shows it was refused.
    EXPECT_TRUE(heroes().isEnoughEnergy(3));
}

TEST_F(BoardSkillsTest, RestoreAfterBoughtStepsKeepsThemAndAddsTheMovesStep) {
    ASSERT_NE(makeHeroLevel(threeBlueMoves(), heroRecord({3}), 1000), nullptr);
    // With a single step left, the move brings the count to 0, which is when more steps are
    // offered.
    board->setSteps(1);
    swap(kMoves[0].first, kMoves[0].second);
    // At 0 steps the player takes 5 more.
    board->turnState().addStepAnswer = [](int) { return true; };
    waitIdle();
    ASSERT_EQ(board->getSteps(), 5);
    fill(3);
    heroes().castActiveSkill(3);
    waitIdle();
    // The 5 bought steps stay and the undone move gives 1 back: 5 + 1 = 6. Going back to the plain
    // count from before the move would give 1.
    EXPECT_EQ(board->getSteps(), 6);
}

TEST_F(BoardSkillsTest, RestoreBringsBackIceCrabsAndAFrozenCounter) {
    larder::LevelRecord r = heroRecord({1, 3});
    r.set(29, 1);  // an ice goal
    ASSERT_NE(makeHeroLevel(threeBlueMoves(), r, 1000), nullptr);
    // Ice under the first move's group, a crab beside it.
    board->setIceLevel({6, 4}, 2);
    T* crab = board->tileAt({8, 8});
    crab->setCrabLevel(2);
    crab->roundStamp = 0;
    // Set directly, without a cast. The move then uses one round up, and the restore has to bring
    // the 2 back.
    board->turnState().frozenRounds = 2;
    fill(1);
    swap(kMoves[0].first, kMoves[0].second);
    waitIdle();
    ASSERT_EQ(board->getIceLevel({6, 4}), 1);
    // The move does not reach the crab, so a hit is imitated by hand to give the restore something
    // to undo.
    board->tileAt({8, 8})->setCrabLevel(1);
    board->tileAt({8, 8})->roundStamp = 1;
    fill(3);
    heroes().castActiveSkill(3);
    waitIdle();
    EXPECT_EQ(board->getIceLevel({6, 4}), 2);
    // Looked up again, so the test does not rely on the earlier crab pointer still being the
    // board's tile after the restore.
    ASSERT_NE(board->tileAt({8, 8}), nullptr);
    EXPECT_EQ(board->tileAt({8, 8})->getCrabLevel(), 2);
    EXPECT_EQ(board->tileAt({8, 8})->roundStamp, 0) << "the round of the crab's last hit";
    EXPECT_TRUE(heroes().isFrozen());
    EXPECT_EQ(heroes().skills().getFreezeCounter(), 2);
    EXPECT_EQ(heroes().skills().getFreezeAttachment(), "ice_2");
    EXPECT_TRUE(heroes().isEnoughEnergy(1)) << "blue was full before the move";
}

TEST_F(BoardSkillsTest, ShuffleSpendsTheEnergyMovesTheTilesAndLeavesAMove) {
    ASSERT_NE(makeHeroLevel(threeBlueMoves(), heroRecord({2})), nullptr);
    const std::string before = grid();
    fill(2);
    // The sum at the end counts removals, so ones logged before the shuffle must not be in it.
    board->events().clear();
    heroes().castActiveSkill(2);
    waitIdle();
    EXPECT_FALSE(heroes().isEnoughEnergy(2));
    EXPECT_NE(grid(), before);
    // Every tile is still there, or was taken by a group the new order made
    // (this board has no spawn point to refill it).
    int tiles = 0;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) tiles += board->tileAt({x, y}) ? 1 : 0;
    // The board has 9 times 9 cells. If the new order makes one group of three, 78 tiles and 3
    // removals still add up to 81.
    EXPECT_EQ(tiles + board->events().count(K::RemoveTile), 81);
    EXPECT_FALSE(heroes().skills().isCastSkilling());
    EXPECT_FALSE(board->isMoving());
}

class BoostersTest : public HeroFixture {
protected:
    // The chosen items live in the shared GameData. They are dropped here in case a test ended
    // before its level had taken them.
    void TearDown() override {
        larder::GameData::getInstance()->selectedItems.clear();
        HeroFixture::TearDown();
    }
};

TEST_F(BoostersTest, AddStepsGivesExactlyThreeAndEnergyComesFirst) {
    larder::GameData::getInstance()->selectedItems = {9, 7};
    heroTable(30);
    ASSERT_NE(makeController(oneMove(), heroRecord({0, 1}, 20)), nullptr);
    // The record's 20 steps and the booster's 3, already there when the controller has been made.
    EXPECT_EQ(board->getSteps(), 23);
    EXPECT_TRUE(larder::GameData::getInstance()->selectedItems.empty());
    const auto& all = board->events().all();
    std::vector<int> shown;
    for (const auto& e : all)
        if (e.kind == K::ShowItem) shown.push_back(e.value);
    EXPECT_EQ(shown, (std::vector<int>{9, 7}));
    // The energy travels in balls, so the bars are looked at only after these have landed.
    waitBalls();
    step(20);
    // Ten balls and ten times ten energy: full.
    EXPECT_TRUE(heroes().isEnoughEnergy(0));
    EXPECT_TRUE(heroes().isEnoughEnergy(1));
}

TEST_F(BoostersTest, AnUnknownIdOnlyWaitsAndSameColourMakesOneSameColourTile) {
    larder::GameData::getInstance()->selectedItems = {4, 8};
    heroTable();
    ASSERT_NE(makeController(oneMove(), heroRecord({})), nullptr);
    EXPECT_EQ(board->getSteps(), 20);
    std::vector<int> shown;
    for (const auto& e : board->events().all())
        if (e.kind == K::ShowItem) shown.push_back(e.value);
    // Item 4 leaves no ShowItem event and changes nothing, yet it does not keep the 8 behind it
    // from being used.
    EXPECT_EQ(shown, (std::vector<int>{8}));
    EXPECT_EQ(countType(T::SameColor), 1);
}

}  // namespace
}  // namespace board_test
