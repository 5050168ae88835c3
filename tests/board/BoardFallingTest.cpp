// Fall paths: straight columns, diagonal slides, spawn cells, barriers,
// pepper exits and soup.
#include <algorithm>
#include <cmath>

#include "BoardTestSupport.h"

#include "board/CustomProduceManager.h"
#include "board/SeparateMoveBy.h"

using namespace board_test;
using PathMap = MatchThreeChessBoard::PathMap;

// Runs the fall computation on boards prepared cell by cell, and checks where tiles end up and
// which way they went. Many tests build a full board with load(), open some cells and call
// getFallDownAndFillPaths(), which moves tiles in the grid at once and records a path for those
// that moved, before anything is animated. Tile pointers are taken before that call, because
// identity is how a test follows a tile to its new cell. Tests that start from adjustTiles() need
// frames to run, and look at positions, visibility and events during or after settle().
class FallingTest : public BoardFixture {
protected:
    // A full board of random tiles; `spawn` cells get normal spawn points.
    void load(const std::vector<MapLocation>& spawns, const std::vector<MapLocation>& holes = {},
              larder::LevelRecord r = record("level.tmx"), std::vector<SpawnObject> custom = {}) {
        MapSpec m;
        m.layers["tile"] = filled(2);
        // A row is one string of nine codes, so it is split, changed in one place and joined
        // again. Reading it back from the layer for each hole lets several holes share a row.
        for (const MapLocation& h : holes) {
            std::istringstream in(m.layers["tile"][static_cast<std::size_t>(h.y)]);
            std::vector<std::string> codes(9);
            for (auto& c : codes) in >> c;
            codes[static_cast<std::size_t>(h.x)] = "0";
            std::string row;
            for (auto& c : codes) row += (row.empty() ? "" : " ") + c;
            m.layers["tile"][static_cast<std::size_t>(h.y)] = row;
        }
        Layer spawn = filled(0);
        for (const MapLocation& s : spawns) {
            std::istringstream in(spawn[static_cast<std::size_t>(s.y)]);
            std::vector<std::string> codes(9);
            for (auto& c : codes) in >> c;
            // Same splitting as above, on a layer that starts with no spawn cells; "3" marks a
            // normal spawn point.
            codes[static_cast<std::size_t>(s.x)] = "3";
            std::string row;
            for (auto& c : codes) row += (row.empty() ? "" : " ") + c;
            spawn[static_cast<std::size_t>(s.y)] = row;
        }
        m.layers["spawn"] = spawn;
        m.spawns = std::move(custom);
        makeBoard(m, r);
    }
    const MatchThreeChessBoard::PathResult* pathOf(const PathMap& paths, const T* tile) {
        // The map is keyed by non-const pointers, so the cast serves the lookup alone. The result
        // points into paths and is null for a tile that did not move.
        auto it = paths.find(const_cast<T*>(tile));
        return it == paths.end() ? nullptr : &it->second;
    }
};

// The hole at (0,8) makes (0,7) the lowest cell of the column. Clearing rows 5 to 7 leaves a gap
// of three, so the tiles of rows 0 to 4 drop three cells together.
TEST_F(FallingTest, ColumnUnderASpawnPointFallsTogether) {
    load({{0, 0}}, {{0, 8}});
    const T* column[5];
    for (int y = 0; y < 5; ++y) column[y] = board->tileAt({0, y});
    for (int y = 5; y < 8; ++y) clearCell({0, y});
    PathMap paths;
    board->getFallDownAndFillPaths(paths);
    for (int y = 0; y < 5; ++y) {
        const auto* p = pathOf(paths, column[y]);
        ASSERT_NE(p, nullptr) << y;
        EXPECT_EQ(p->startStep, 0) << y;
        // A path includes its starting cell, so a fall of three cells has four points.
        EXPECT_EQ(p->path.size(), 4u) << y;
        EXPECT_EQ(board->tileAt({0, y + 3}), column[y]) << y;
    }
    // Three produced tiles, one per step, each entering from above the spawn cell.
    std::vector<int> starts;
    for (auto& [tile, p] : paths)
        if (p.path.front() == (MapLocation{0, -1})) starts.push_back(p.startStep);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<int>{0, 1, 2}));
    for (int y = 0; y < 8; ++y) EXPECT_NE(board->tileAt({0, y}), nullptr) << y;
    EXPECT_NEAR(MatchThreeChessBoard::walkDuration(4, false), std::sqrt(0.03f), 1e-6);
    // The second argument stretches the walk by half, here from about 0.173 to about 0.260.
    EXPECT_NEAR(MatchThreeChessBoard::walkDuration(4, true), 1.5f * std::sqrt(0.03f), 1e-6);
}

// The wooden tile stays put and blocks the straight way into (4,4), so the filler must come from a
// side of row 3. Either side is accepted.
TEST_F(FallingTest, DiagonalSlideOnlyUnderSomethingThatCannotFall) {
    load({});
    put({4, 3}, T::Wooden, 1);
    clearCell({4, 4});
    const T* left = board->tileAt({3, 3});
    const T* right = board->tileAt({5, 3});
    PathMap paths;
    board->getFallDownAndFillPaths(paths);
    const T* filler = board->tileAt({4, 4});
    ASSERT_NE(filler, nullptr);
    EXPECT_TRUE(filler == left || filler == right);
    const auto* p = pathOf(paths, filler);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->path.size(), 2u);
    EXPECT_EQ(p->path.back(), (MapLocation{4, 4}));
}

// The cell at (4,4) is open to (3,3) diagonally as well, but a tile is on its way down the column.
// That tile has priority, so the side tile must have no path at all.
TEST_F(FallingTest, NoSlideWhileATileFallsFromAbove) {
    load({});
    clearCell({4, 4});
    clearCell({4, 3});
    const T* falling = board->tileAt({4, 2});
    const T* side = board->tileAt({3, 3});
    PathMap paths;
    board->getFallDownAndFillPaths(paths);
    EXPECT_EQ(board->tileAt({4, 4}), falling);
    const auto* p = pathOf(paths, falling);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->path, (std::vector<MapLocation>{{4, 2}, {4, 3}, {4, 4}}));
    EXPECT_EQ(pathOf(paths, side), nullptr);
    EXPECT_EQ(board->tileAt({3, 3}), side);
}

// The tile right above an empty spawn cell does not drop into it, even in the middle of the board.
// The cell takes the tile produced there, which is recorded under the cell's location.
TEST_F(FallingTest, SpawnCellsAreFilledOnlyByProduction) {
    load({{4, 3}});
    clearCell({4, 3});
    const T* above = board->tileAt({4, 2});
    PathMap paths;
    board->getFallDownAndFillPaths(paths);
    EXPECT_EQ(board->tileAt({4, 2}), above);
    ASSERT_EQ(board->getProducedTiles().count({4, 3}), 1u);
    EXPECT_EQ(board->tileAt({4, 3}), board->getProducedTiles().at({4, 3}));
}

TEST_F(FallingTest, BarrierOnATopEdge) {
    struct Case {
        bool spawn;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        if (c.spawn)
            load({{4, 5}});
        else
            load({});
        // Barriers are a bit mask with one bit per direction, so the direction has to be shifted,
        // not passed as it is.
        board->setAroundBarriers({4, 5}, 1 << larder::DirUp);
        clearCell({4, 5});
        const T* above = board->tileAt({4, 4});
        PathMap paths;
        board->getFallDownAndFillPaths(paths);
        EXPECT_EQ(board->tileAt({4, 4}), above) << c.spawn;
        ASSERT_NE(board->tileAt({4, 5}), nullptr) << c.spawn;
        // With a spawn point the cell makes its own tile and needs no way in; without one, nothing
        // is produced.
        EXPECT_EQ(board->getProducedTiles().count({4, 5}), c.spawn ? 1u : 0u);
        if (!c.spawn) {
            // Filled from the side: the barrier blocks only the straight way.
            const auto* p = pathOf(paths, board->tileAt({4, 5}));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->path.front().y, 4);
            EXPECT_NE(p->path.front().x, 4);
        }
        // Takes this pass's board out of the scene before the next pass builds its own.
        scene->removeChild(board);
    }
}

TEST_F(FallingTest, PepperLeavesThroughItsExit) {
    MapSpec m;
    m.layers["tile"] = filled(2);
    Layer spawn = filled(0);
    // This marks (4,8) as the exit, two cells below the pepper, so the pepper has to fall before
    // it can leave.
    spawn[8] = "0 0 0 0 48 0 0 0 0";
    m.layers["spawn"] = spawn;
    larder::LevelRecord r = record("level.tmx");
    r.set(23, 2);  // pepper goal
    makeBoard(m, r);
    put({4, 6}, T::Pepper, 0);
    clearCell({4, 7});
    clearCell({4, 8});
    board->adjustTiles();
    settle();
    // The goal starts at 2, so one pepper leaving brings it to 1.
    EXPECT_EQ(board->getRule()->getNumber(larder::CollectPepper), 1);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            if (const T* t = board->tileAt({x, y})) {
                EXPECT_FALSE(t->isPepper()) << x << "," << y;
            }
}

// Three soup rows on a board of nine cover rows 6 to 8. Tiles in there rise instead of falling, so
// the first one produced travels furthest and ends in the top soup row.
TEST_F(FallingTest, SoupTilesRiseFromBelow) {
    load({}, {}, record("level.tmx"), {SpawnObject{4, 8, "", {{"shui_xia", true}, {"t_2_huang", true}}}});
    board->setSoupRows(3);
    EXPECT_TRUE(board->inSoup({0, 6}));
    EXPECT_FALSE(board->inSoup({0, 5}));
    for (int y = 6; y <= 8; ++y) clearCell({4, y});
    const T* topOfSoupNeighbour = board->tileAt({4, 5});
    PathMap paths;
    board->getFallDownAndFillPaths(paths);
    EXPECT_EQ(board->tileAt({4, 5}), topOfSoupNeighbour);  // the falling zone ends above the soup
    const T* first = board->tileAt({4, 6});
    ASSERT_NE(first, nullptr);
    const auto* p = pathOf(paths, first);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->upward);
    // The path starts at row 9, one below the board, just as a falling tile starts one row above
    // its spawn cell.
    EXPECT_EQ(p->path, (std::vector<MapLocation>{{4, 9}, {4, 8}, {4, 7}, {4, 6}}));
    EXPECT_EQ(first->getTileColor(), 2);
}

// Neighbouring pieces share their end points: (1,2) closes the first walk and opens the jump, and
// (5,0) closes the jump and opens the second walk. Four points with one entrance thus give three
// pieces.
TEST_F(FallingTest, SplitPathAtPortals) {
    load({});
    std::vector<MatchThreeChessBoard::SplitPathResult> pieces;
    board->splitPath(pieces, {{1, 1}, {1, 2}, {5, 0}, {5, 1}}, {{1, 2}});
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_FALSE(pieces[0].portalJump);
    EXPECT_EQ(pieces[0].points, (std::vector<MapLocation>{{1, 1}, {1, 2}}));
    EXPECT_TRUE(pieces[1].portalJump);
    EXPECT_EQ(pieces[1].points, (std::vector<MapLocation>{{1, 2}, {5, 0}}));
    EXPECT_EQ(pieces[2].points, (std::vector<MapLocation>{{5, 0}, {5, 1}}));
}

// The tile on the entrance at (2,8) leaves by the exit at (6,0) and goes on falling to (6,2)
// within the same path.
TEST_F(FallingTest, TilesFallThroughAPortal) {
    load({});
    board->addPortal({2, 8}, {6, 0});
    for (int y = 0; y <= 2; ++y) clearCell({6, y});
    const T* entering = board->tileAt({2, 8});
    PathMap paths;
    board->getFallDownAndFillPaths(paths);
    const auto* p = pathOf(paths, entering);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->path.front(), (MapLocation{2, 8}));
    EXPECT_EQ(p->portalEntrances, (std::vector<MapLocation>{{2, 8}}));
    EXPECT_EQ(board->tileAt({6, 2}), entering);
}

TEST_F(FallingTest, AStepWithNothingToDoQueuesNothing) {
    load({});
    // Dropping earlier events first makes sure that a bounce found below would come from this
    // step.
    board->events().clear();
    board->adjustTiles();
    const int frames = settle();
    EXPECT_LE(frames, 6);
    EXPECT_FALSE(board->events().has(larder::BoardEventKind::Bounce));
    EXPECT_TRUE(board->getLastPaths().empty());
}

// Drives the action by hand, without the action list. The tile slides out of its own cell while a
// copy slides into the exit cell, each clipped to the part inside its cell.
TEST_F(FallingTest, PortalJumpSlidesOutAndIn) {
    load({});
    T* tile = board->tileAt({2, 4});
    const eng::Vec2 from = tile->getPosition();
    const eng::Vec2 to = MatchThreeChessBoard::positionForMapLoction({6, 0});
    bool ended = false;
    T* copy = board->getFreeTile();
    copy->cloneFrom(*tile);
    auto* move = larder::SeparateMoveBy::create(1.0f, copy, to, larder::DirDown, larder::DirDown,
                                                [&ended] { ended = true; });
    move->startWithTarget(tile);
    EXPECT_TRUE(tile->isClippingEnabled());
    EXPECT_TRUE(copy->isVisible());
    move->update(0.25f);
    // A quarter of the tile has left its cell; a quarter of the copy is in.
    EXPECT_FLOAT_EQ(tile->getPosition().y, from.y - 20);
    EXPECT_FLOAT_EQ(tile->getClippingRect().size.height, 60);
    EXPECT_FLOAT_EQ(copy->getClippingRect().size.height, 20);
    // The copy comes in from the top, so its visible strip hangs from the upper edge of the exit
    // cell, 40 above the centre.
    EXPECT_FLOAT_EQ(copy->getClippingRect().getMaxY(), to.y + 40);
    // Stopping early must still finish the jump: the callback runs, the tile stands on the exit
    // unclipped, and the copy is hidden.
    move->stop();
    EXPECT_TRUE(ended);
    EXPECT_EQ(tile->getPosition(), to);
    EXPECT_FALSE(tile->isClippingEnabled());
    EXPECT_FALSE(copy->isVisible());
}

// Column 2 holds colour 1 above colour 2, and column 6 has an open cell above colour 3. The lower
// tile jumps to (6,0), the upper one drops into (2,8), and no match can start a further step.
TEST_F(FallingTest, FallStepThroughAPortalEndsOnTheExit) {
    // Two short columns of fixed colours that can never line up.
    makeBoard(colours({"000000_00", "000000300", "000000000", "000000000", "000000000", "000000000",
                       "000000000", "001000000", "002000000"}));
    board->addPortal({2, 8}, {6, 0});
    T* entering = board->tileAt({2, 8});
    T* above = board->tileAt({2, 7});
    board->adjustTiles();
    const int frames = settle();
    EXPECT_EQ(board->tileAt({6, 0}), entering);
    EXPECT_EQ(board->tileAt({2, 8}), above);
    // The grid changes before the animation, so the drawn position, clipping and visibility are
    // checked separately after settling.
    EXPECT_EQ(entering->getPosition(), MatchThreeChessBoard::positionForMapLoction({6, 0}));
    EXPECT_FALSE(entering->isClippingEnabled());
    EXPECT_TRUE(entering->isVisible());
    EXPECT_GT(frames, 2);
}

TEST_F(FallingTest, WonLevelRefillAvoidsRepeatsWithinABound) {
    // No goals: the level is complete, so spawn points avoid repeating the
    // last draw of their column and the last draw anywhere. With two entries
    // and two spawn columns that can be impossible; the redraws are bounded.
    std::vector<SpawnObject> spawns{{2, 0, "", {{"t_1_lan", true}, {"t_2_huang", true}}},
                                    {5, 0, "", {{"t_1_lan", true}, {"t_2_huang", true}}}};
    load({}, {}, record("level.tmx"), spawns);
    // The repeat-avoiding draw applies to a completed level, so the test would prove nothing
    // without this.
    ASSERT_TRUE(board->isComplete());
    for (int y = 0; y < 9; ++y) {
        clearCell({2, y});
        clearCell({5, y});
    }
    PathMap paths;
    board->getFallDownAndFillPaths(paths);
    for (int y = 0; y < 9; ++y) {
        ASSERT_NE(board->tileAt({2, y}), nullptr) << y;
        ASSERT_NE(board->tileAt({5, y}), nullptr) << y;
    }
    // Within one column the colours alternate wherever a choice existed.
    int repeats = 0;
    for (int y = 1; y < 9; ++y)
        repeats += board->tileAt({2, y})->getTileColor() == board->tileAt({2, y - 1})->getTileColor() ? 1 : 0;
    // Nine cells have eight neighbouring pairs, so this fails when the whole column has one
    // colour. A stricter limit could fail on draws where no free choice was left.
    EXPECT_LT(repeats, 8);
}

TEST_F(FallingTest, ProducedTilesWaitHiddenAboveTheirSpawnCell) {
    load({{0, 0}}, {{0, 8}});
    for (int y = 5; y < 8; ++y) clearCell({0, y});
    board->adjustTiles();
    // Small frames, so that the start delays (0.04 s apart) are visible.
    for (int i = 0; i < 40 && board->getLastPaths().empty(); ++i) eng::Director::getInstance()->step(1.0f / 64);
    // The loop above stops at the first frame that has paths; the checks below need that moment,
    // before the delays run out.
    ASSERT_FALSE(board->getLastPaths().empty());
    int waiting = 0;
    for (const auto& [tile, p] : board->getLastPaths()) {
        // Skips the tiles already on the board and the first produced one, which starts without
        // delay.
        if (p.path.front() != MapLocation{0, -1} || p.startStep == 0) continue;
        // Produced later in the computation: still behind its start delay.
        EXPECT_FALSE(tile->isVisible()) << p.startStep;
        EXPECT_EQ(tile->getPosition(), MatchThreeChessBoard::positionForMapLoction({0, -1}));
        ++waiting;
    }
    // Three tiles fill the gap, with start steps 0, 1 and 2, so two are still waiting.
    EXPECT_EQ(waiting, 2);
    settle();
    for (int y = 0; y < 8; ++y) {
        ASSERT_NE(board->tileAt({0, y}), nullptr);
        EXPECT_TRUE(board->tileAt({0, y})->isVisible());
        EXPECT_EQ(board->tileAt({0, y})->getPosition(), MatchThreeChessBoard::positionForMapLoction({0, y}));
    }
}

// Spawn points that produce only blue over an empty field: every refill
// lines up with the last, and each wave queued another fall step. Past the
// cascade bound the refill takes colours that make no group, so the fill
// ends, with a bounded action list and no group left.
TEST_F(FallingTest, CascadesFromOneColourSpawnsEndWithinTheBound) {
    MapSpec m;
    m.layers["tile"] = filled(1);
    for (int x = 0; x < 9; ++x) m.spawns.push_back({x, 0, "", {{"t_1_lan", true}}});
    ASSERT_NE(makeBoard(m, record("level.tmx")), nullptr);
    // One warning for each of the nine spawn objects, as each can produce a single colour.
    ASSERT_EQ(board->getLoadWarnings().size(), 9u);
    EXPECT_NE(board->getLoadWarnings().front().find("produces only 1 colour"), std::string::npos)
        << board->getLoadWarnings().front();
    int frames = 0, waves = 0;
    std::size_t longest = 0;
    board->adjustTiles();
    // The frame limit turns an endless cascade into a failed test instead of a hang.
    while (frames < 6000 && !board->getActionList()->isEmpty()) {
        step();
        ++frames;
        // Sampled after each frame to keep the peak, as the value left at the end need not be the
        // highest.
        waves = std::max(waves, board->getCascadeWaves());
        longest = std::max(longest, board->getActionList()->getActionCount());
    }
    ASSERT_LT(frames, 6000) << "the cascade did not end; " << waves << " waves";
    EXPECT_GE(waves, MatchThreeChessBoard::kCascadeWaves) << "the fixture reaches the bound";
    // The small margin allows for waves that still follow once the bound is reached.
    EXPECT_LE(waves, MatchThreeChessBoard::kCascadeWaves + 5);
    EXPECT_LT(longest, 200u);
    EXPECT_EQ(board->getAllTileLocations().size(), 81u);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            std::vector<MapLocation> g;
            board->getMatchTiles(g, {x, y});
            // Three tiles make a group, so a smaller result means the cell is in none.
            EXPECT_LT(g.size(), 3u) << x << "," << y;
        }
    EXPECT_FALSE(board->isMoving());
}

// A stockpot made at a spawn point is hidden until it lands (stockpots do
// not fall: it lands on its spawn cell) and appears there with its
// appearance animation, then its idle loop.
TEST_F(FallingTest, ProducedStockpotAppearsWhereItLands) {
    larder::LevelRecord r = record("level.tmx");
    r.set(18, 3);  // three stockpots to collect
    load({}, {}, r, {{0, 0, "", {{"t_8_tang_guo", true}}}});
    clearCell({0, 0});
    board->adjustTiles();
    for (int i = 0; i < 40 && board->getLastPaths().empty(); ++i) step();
    ASSERT_FALSE(board->getLastPaths().empty());
    // The grid already holds the pot although it has not landed, so the pointer can be compared
    // after settling.
    const T* pot = board->tileAt({0, 0});
    ASSERT_NE(pot, nullptr);
    ASSERT_TRUE(pot->isStockpot());
    EXPECT_FALSE(pot->isVisible()) << "a stockpot comes in hidden";
    settle();
    ASSERT_EQ(board->tileAt({0, 0}), pot);
    EXPECT_TRUE(pot->isVisible());
    const T::Attachment* a = pot->getAttachment(T::TagStockpot);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->animation, "tangguo_chuxian");
    EXPECT_EQ(a->then, "tangguo_daiji");
    // Exactly one event: the appearance must not be announced again when the pot lands.
    EXPECT_EQ(board->events().count(larder::BoardEventKind::StockpotAppear), 1);
}
