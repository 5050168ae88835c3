// Fingers on the game-play layer: taps, drags and their thresholds,
// refusals, barriers, the guide lock and frozen boards.
#include "ControllerTestSupport.h"
#include "engine/core/Ref.h"

namespace board_test {
namespace {

using larder::DirRight;

// Drives the running game-play layer with synthetic fingers and checks how the board answers. Each
// test deals a board, sends touches at cell centres or at offsets from them, and reads the
// selection, the step count, the grid and the event log. An accepted swap changes the grid and the
// step count within the touch itself, so those checks need no frames; waitIdle is for what
// follows, such as a swap playing back. Boards are dealt so that the rule under test alone
// decides, for example a swap that would line up three if no barrier stood in the way.
class ControllerTouchTest : public ControllerFixture {};

// The centre tile (colour 1) makes a line of three in any of the four
// directions it is moved to.
const MapLocation kCentre{4, 4};
// Each neighbour of the centre is followed by two more tiles of colour 1: a move right fills 5,4
// beside 6,4 and 7,4, a move up fills 4,3 below 4,2 and 4,1. The centre itself touches none of
// them, so no line exists before the move.
std::vector<std::string> crossBoard() {
    return with(pattern(), {{4, 4}, {6, 4}, {7, 4}, {2, 4}, {1, 4}, {4, 2}, {4, 1}, {4, 6}, {4, 7}}, '1');
}

TEST_F(ControllerTouchTest, DragsPickTheNeighbourOnlyBeyondTheThreshold) {
    struct Case {
        float dx, dy;
        MapLocation target;  // NullLocation: no swap, the selection stays
    };
    // Exactly 10 units are enough and 9.9 are not, while a side drift of 9 does not spoil a drag
    // of 40. Equal distances on both axes name no neighbour, even at 25. A positive dy goes to the
    // smaller row, since world y grows upwards and rows count downwards.
    const Case cases[] = {
        {10, 0, {5, 4}}, {-10, 0, {3, 4}}, {0, 10, {4, 3}},  {0, -10, {4, 5}},  {40, 9, {5, 4}},
        {9, 0, MapLocation::NullLocation},   {0, -9.9f, MapLocation::NullLocation},
        {10, 10, MapLocation::NullLocation}, {-25, 25, MapLocation::NullLocation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "drag " << c.dx << "," << c.dy);
        ASSERT_NE(makeController(crossBoard()), nullptr);
        // The tile's address is kept because colour alone would not prove the move: the target
        // must hold this very object.
        T* centre = board->tileAt(kCentre);
        const int steps = board->getSteps();
        // The helper sends a Moved event at half the distance, so a drag of 10 shows only 5 there
        // and reaches the threshold with the Ended event.
        drag(kCentre, c.dx, c.dy);
        if (c.target == MapLocation::NullLocation) {
            EXPECT_FALSE(board->isMoving());
            EXPECT_EQ(board->tileAt(kCentre), centre);
            EXPECT_EQ(ctl->getSelected(), kCentre);
            EXPECT_EQ(board->getSteps(), steps);
        } else {
            EXPECT_TRUE(board->isMoving());
            EXPECT_EQ(board->tileAt(c.target), centre);
            EXPECT_EQ(ctl->getSelected(), MapLocation::NullLocation);
            EXPECT_EQ(board->getSteps(), steps - 1);
            EXPECT_FALSE(ctl->getSelectionFrame()->isVisible());
        }
        // makeController adds to the scene without clearing it, so the controller of this case has
        // to go before the next one is dealt.
        scene->removeAllChildren();
    }
}

TEST_F(ControllerTouchTest, ShortDragKeepsSelectionSoATapOnANeighbourSwaps) {
    ASSERT_NE(makeController(crossBoard()), nullptr);
    T* centre = board->tileAt(kCentre);
    // 5 units stay below the threshold of 10, so lifting the finger leaves the tile selected as a
    // tap would.
    drag(kCentre, 5, 0);
    ASSERT_EQ(ctl->getSelected(), kCentre);
    EXPECT_TRUE(ctl->getSelectionFrame()->isVisible());
    // 4,5 lies directly below the centre and lines up with 4,6 and 4,7, so the second touch
    // completes a legal swap.
    tap({4, 5});
    EXPECT_EQ(board->tileAt({4, 5}), centre);
    EXPECT_TRUE(board->isMoving());
    EXPECT_EQ(ctl->getSelected(), MapLocation::NullLocation);
}

TEST_F(ControllerTouchTest, TapOnAFarCellDropsTheSelectionWithoutASwap) {
    ASSERT_NE(makeController(crossBoard()), nullptr);
    tap(kCentre);
    ASSERT_EQ(ctl->getSelected(), kCentre);
    // 8,8 is no neighbour of 4,4. The selection is dropped and does not jump to the tapped cell.
    tap({8, 8});
    EXPECT_EQ(ctl->getSelected(), MapLocation::NullLocation);
    EXPECT_FALSE(board->isMoving());
}

TEST_F(ControllerTouchTest, TouchesOffTheBoardOrWhileMovingAreRefused) {
    ASSERT_NE(makeController(crossBoard()), nullptr);
    // Left of the first column and below the last row.
    const eng::Vec2 origin = at({0, 8});
    // Cells are 80 units apart, as the swap helper assumes, so an edge lies 40 from a centre and
    // 60 is already 20 outside.
    finger(eng::EventTouch::Code::Began, {origin.x - 60, origin.y});
    finger(eng::EventTouch::Code::Ended, {origin.x - 60, origin.y});
    finger(eng::EventTouch::Code::Began, {origin.x, origin.y - 60});
    finger(eng::EventTouch::Code::Ended, {origin.x, origin.y - 60});
    EXPECT_EQ(ctl->getSelected(), MapLocation::NullLocation);
    swap(kCentre, {5, 4});
    ASSERT_TRUE(board->isMoving());
    // Read after the first swap has taken its step, so the comparison below concerns the second
    // finger alone.
    const int steps = board->getSteps();
    swap({0, 0}, {1, 0});
    EXPECT_EQ(board->getSteps(), steps);
    EXPECT_EQ(ctl->getSelected(), MapLocation::NullLocation);
}

TEST_F(ControllerTouchTest, IllegalSwapPlaysBackAndSpendsNothing) {
    // A move elsewhere: a board without any is shuffled at the start.
    ASSERT_NE(makeController(with(pattern(), {{4, 4}, {6, 4}, {7, 4}}, '1')), nullptr);
    const std::string before = grid();
    const int steps = board->getSteps(), round = board->getRound();
    // Counted before the swap, so that events from the start of the level do not matter. The
    // played-back swap still runs through one end of turn, although neither step nor round
    // changes.
    const int ends = board->events().count(larder::BoardEventKind::StepGuide);
    swap({0, 0}, {1, 0});
    EXPECT_TRUE(board->isMoving());
    waitIdle();
    EXPECT_FALSE(board->isMoving());
    EXPECT_EQ(grid(), before);
    EXPECT_EQ(board->getSteps(), steps);
    EXPECT_EQ(board->getRound(), round);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::StepGuide), ends + 1);
}

TEST_F(ControllerTouchTest, WhichPairsAreMoves) {
    struct Case {
        const char* name;
        int typeA, typeB;
        bool move;
    };
    const Case cases[] = {
        {"two line specials", T::Horizontal, T::Vertical, true},
        {"square and lightning", T::Square, T::Lightning, true},
        {"same-colour and ordinary", T::SameColor, T::Ordinary, true},
        {"same-colour and tofu", T::SameColor, T::Tofu, true},
        {"same-colour and pepper", T::SameColor, T::Pepper, false},
        {"ordinary and pepper", T::Ordinary, T::Pepper, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A move elsewhere: a board without any is shuffled at the start.
        ASSERT_NE(makeController(with(pattern(), {{4, 4}, {6, 4}, {7, 4}}, '1')), nullptr);
        put({0, 8}, c.typeA, 2);
        // The colours rule out an ordinary line. After a swap with colour 6, the 6 at 0,8 has one
        // 6 above it and then a 4, and the 2 at 1,8 has one 2 above it and then a 5. A spent step
        // therefore comes from the pair of types.
        put({1, 8}, c.typeB, c.typeB == T::Ordinary ? 6 : 3);
        const int steps = board->getSteps();
        swap({0, 8}, {1, 8});
        EXPECT_EQ(board->getSteps(), c.move ? steps - 1 : steps);
        // waitIdle also returns at its frame limit or when the level has ended, so the check after
        // it is what shows that the board takes input again.
        waitIdle();
        EXPECT_FALSE(board->isMoving());
        scene->removeAllChildren();
    }
}

TEST_F(ControllerTouchTest, BarrierOnTheSharedEdgeOnlyWiggles) {
    ASSERT_NE(makeController(crossBoard()), nullptr);
    // Barriers are a bit mask by direction, so this closes the right edge only. The swap to 5,4
    // would otherwise line up three.
    board->setAroundBarriers(kCentre, 1 << DirRight);
    const int steps = board->getSteps();
    swap(kCentre, {5, 4});
    EXPECT_FALSE(board->isMoving());
    EXPECT_EQ(board->getSteps(), steps);
    EXPECT_EQ(board->events().countIf(larder::BoardEventKind::FunnyAnimation, [](const larder::BoardEvent& e) { return e.cell == MapLocation{4, 4} && e.other == MapLocation{5, 4}; }), 1);
    // The other edges stay open.
    swap(kCentre, {3, 4});
    EXPECT_EQ(board->getSteps(), steps - 1);
}

TEST_F(ControllerTouchTest, GuideLockAdmitsOnlyTheForcedPair) {
    ASSERT_NE(makeController(crossBoard()), nullptr);
    // 4,2 is two cells from the centre, so no single swap can match this pair and even legal swaps
    // have to be refused.
    board->setGuideLock(true, {4, 2}, kCentre);
    const int steps = board->getSteps();
    const std::string before = grid();
    swap(kCentre, {5, 4});
    EXPECT_FALSE(board->isMoving());
    EXPECT_EQ(board->getSteps(), steps);
    EXPECT_EQ(grid(), before);
    EXPECT_FALSE(board->canPause());
    // The forced pair in the other order.
    swap(kCentre, {4, 3});
    EXPECT_FALSE(board->isMoving()) << "4,3 is not the forced 4,2";
    // The lock names 4,3 first while the finger starts at the centre, so the pair has to be
    // accepted in either order.
    board->setGuideLock(true, {4, 3}, kCentre);
    swap(kCentre, {4, 3});
    EXPECT_TRUE(board->isMoving());
    EXPECT_EQ(board->getSteps(), steps - 1);
}

TEST_F(ControllerTouchTest, FrozenBoardSpendsNoStep) {
    ASSERT_NE(makeController(crossBoard()), nullptr);
    board->turnState().frozenRounds = 1;
    const int steps = board->getSteps();
    swap(kCentre, {5, 4});
    ASSERT_TRUE(board->isMoving());
    // The frozen round is used up in place of a step, yet the move still counts as a round.
    EXPECT_EQ(board->getSteps(), steps);
    EXPECT_EQ(board->getRound(), 1);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::UnfreezeOneRound), 1);
}

TEST_F(ControllerTouchTest, UntouchableTileIsRefusedAndEmptyCellClearsSelection) {
    MapSpec m;
    m.layers["tile"] = colours(with(crossBoard(), {{0, 0}}, '_'));
    ASSERT_NE(makeController(m, goalRecord()), nullptr);
    put({8, 8}, T::Shrimp, 0);
    tap({8, 8});
    EXPECT_EQ(ctl->getSelected(), MapLocation::NullLocation);
    tap(kCentre);
    ASSERT_EQ(ctl->getSelected(), kCentre);
    clearCell({0, 0});
    // No Ended event follows: touching down on the empty cell is enough to clear the selection.
    finger(eng::EventTouch::Code::Began, at({0, 0}));
    EXPECT_EQ(ctl->getSelected(), MapLocation::NullLocation);
    EXPECT_FALSE(ctl->getSelectionFrame()->isVisible());
}

// What matters after a reset is that nothing still reaches the old board:
// it left the scene, no listener was added or left behind, and the hint
// event and the fingers act on the new board only. The old board is held
// here, so that its address cannot be handed to the new one.
TEST_F(ControllerTouchTest, ResetRebuildsTheBoard) {
    ASSERT_NE(makeController(crossBoard()), nullptr);
    eng::RefPtr<MatchThreeChessBoard> old(board);
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    const std::size_t listeners = events->getListenerCount();
    // Leaves a selection on the old board, so the empty selection checked after the reset is a
    // real change.
    tap(kCentre);
    events->dispatchCustomEvent("ev_reset_chessboard");
    step();
    ASSERT_NE(ctl->getBoard(), nullptr);
    EXPECT_NE(ctl->getBoard(), old.get());
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(events->getListenerCount(), listeners);
    const std::size_t oldCalls = old->events().all().size();
    const double oldInput = old->turnState().lastInputMs;
    // Lets the clock run on. Without it, a hint event that reached the old board could write the
    // same time again and go unnoticed.
    step(20);
    events->dispatchCustomEvent("ev_cancel_prompt");
    EXPECT_EQ(old->turnState().lastInputMs, oldInput) << "the hint event reached the old board";
    EXPECT_EQ(ctl->getSelected(), MapLocation::NullLocation);
    // The fixture's pointer still names the old board, and waitIdle and the finger helpers go
    // through it, so it must be replaced before they are used.
    board = ctl->getBoard();
    waitIdle();
    swap(kCentre, {5, 4});
    EXPECT_TRUE(board->isMoving());
    // Both boards start with the record's 20 steps: the old one still has 20, the new one has 19
    // after its swap.
    EXPECT_EQ(old->getSteps(), board->getSteps() + 1);
    EXPECT_EQ(old->events().all().size(), oldCalls) << "the old board took no event, touch or frame";
}

}  // namespace
}  // namespace board_test
