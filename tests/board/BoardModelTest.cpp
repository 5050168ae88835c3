// The cell type, directions and the tile's vocabulary.
#include <set>

#include "BoardTestSupport.h"

using namespace board_test;
using larder::getDirectionByLocations;
using larder::getNeighbouringLocation;

// Checks the parts that the board's rules are built on: cells and directions, the tile with its
// type, colour or level and pictures, and the log of board events. Cells, directions and the log
// are plain values and are tested without a board. Tile tests make an empty board first, take
// tiles from it with getFreeTile and set a type before asking about them.
TEST(MapLocationTest, OrdersRowFirstAndParsesText) {
    // The row is compared first, so the last cell of row 0 comes before the first of row 1. Within
    // one row x decides.
    EXPECT_TRUE((MapLocation{8, 0} < MapLocation{0, 1}));
    EXPECT_FALSE((MapLocation{0, 1} < MapLocation{8, 0}));
    EXPECT_TRUE((MapLocation{1, 3} < MapLocation{2, 3}));
    EXPECT_EQ(larder::getMapLocationFromText("3,7"), (MapLocation{3, 7}));
    // Text that is not two numbers with a comma between them gives NullLocation and not a
    // half-read cell.
    EXPECT_EQ(larder::getMapLocationFromText("-"), MapLocation::NullLocation);
    EXPECT_EQ(larder::getMapLocationFromText("3;7"), MapLocation::NullLocation);
    EXPECT_EQ(larder::getMapLocationFromText("3,x"), MapLocation::NullLocation);
    std::vector<MapLocation> list{{1, 1}, {2, 2}, {1, 1}, {3, 3}};
    // Both copies of (1,1) go, and the others keep their order.
    larder::removeLocationInList(list, {1, 1});
    EXPECT_EQ(list, (std::vector<MapLocation>{{2, 2}, {3, 3}}));
}

TEST(DirectionTest, NeighboursStayOnTheGrid) {
    struct Case {
        MapLocation from;
        int d;
        MapLocation to;
    };
    // Directions 0 to 3 are up, down, left and right, where up means a smaller y. A step off the
    // grid gives NullLocation, and so do the direction numbers 5 and -1.
    const Case cases[] = {
        {{4, 4}, 0, {4, 3}}, {{4, 4}, 1, {4, 5}}, {{4, 4}, 2, {3, 4}}, {{4, 4}, 3, {5, 4}},
        {{0, 0}, 0, MapLocation::NullLocation}, {{0, 0}, 2, MapLocation::NullLocation},
        {{8, 8}, 1, MapLocation::NullLocation}, {{8, 8}, 3, MapLocation::NullLocation},
        {{4, 4}, 5, MapLocation::NullLocation}, {{4, 4}, -1, MapLocation::NullLocation},
    };
    for (const Case& c : cases) EXPECT_EQ(getNeighbouringLocation(c.from, c.d), c.to) << c.d;
    // When both coordinates differ, x wins: from (1,1) to (2,0) is right, and from (2,1) to (1,5)
    // is left although the way down is longer.
    EXPECT_EQ(getDirectionByLocations({1, 1}, {2, 0}), 3);
    EXPECT_EQ(getDirectionByLocations({2, 1}, {1, 5}), 2);
    EXPECT_EQ(getDirectionByLocations({1, 1}, {1, 2}), 1);
    EXPECT_EQ(getDirectionByLocations({1, 1}, {1, 0}), 0);
    // A cell has no direction to itself, and callers must expect the -1.
    EXPECT_EQ(getDirectionByLocations({1, 1}, {1, 1}), -1);
    EXPECT_EQ(larder::getNegativeDirection(4), 7);
    EXPECT_EQ(larder::getNegativeDirection(9), 0);
    EXPECT_FLOAT_EQ(larder::getRotationAngle(2), -180);
    EXPECT_TRUE(larder::isAdjacentLocation({3, 3}, {3, 4}));
    // Cells that touch only at a corner are not adjacent.
    EXPECT_FALSE(larder::isAdjacentLocation({3, 3}, {4, 4}));
}

// Tiles come from a board's stock and go back to it, which is why even tests of a single tile need
// the board fixture.
class TileTest : public BoardFixture {};

TEST_F(TileTest, SetTileTypeStoresColourOrLevel) {
    makeBoard(filled(1));
    struct Case {
        int type, value;
        int wantType, wantColour, wantLevel, wantCount;
    };
    // One value is passed in and the type decides where it goes: Wooden 2 and Bamboo 3 become
    // levels, Square 4 and Water 1 become colours, and the 3 given to SameColor is dropped. The
    // last column shows that a Square takes two eliminations where the others take one.
    const Case cases[] = {
        {T::SameColor, 3, T::SameColor, 0, 0, 1}, {T::Wooden, 2, T::Wooden, 0, 2, 1},
        {T::Square, 4, T::Square, 4, 0, 2},       {T::Ordinary, 5, T::Ordinary, 5, 0, 1},
        {T::Bamboo, 3, T::Bamboo, 0, 3, 1},       {T::Water, 1, T::Water, 1, 0, 1},
    };
    for (const Case& c : cases) {
        T* t = board->getFreeTile();
        t->setTileType(c.type, c.value);
        EXPECT_EQ(t->getTileType(), c.wantType) << c.type;
        EXPECT_EQ(t->getTileColor(), c.wantColour) << c.type;
        EXPECT_EQ(t->getTileLevel(), c.wantLevel) << c.type;
        EXPECT_EQ(t->getEliminateCount(), c.wantCount) << c.type;
        t->setTileType(0, 6);  // ignored
        // A call with type 0 leaves the tile as it was; it is not a way to clear one.
        EXPECT_EQ(t->getTileType(), c.wantType);
        board->recycleTile(t);
    }
}

TEST_F(TileTest, PredicatesByType) {
    makeBoard(filled(1));
    // type, fall, touch, special, solid, affected, lightningEliminate, lightningConvert
    struct Case {
        int type;
        bool fall, touch, special, solid, affected, lightE, lightC;
    };
    // Some answers do not follow from each other. A Shrimp falls but cannot be touched, and a
    // Stockpot can be eliminated by lightning although it neither falls nor is affected by
    // neighbours. Lightning eliminates special tiles but converts just Ordinary, Tofu and Soybean.
    const Case cases[] = {
        {T::Ordinary, true, true, false, false, false, true, true},
        {T::Horizontal, true, true, true, false, false, true, false},
        {T::SameColor, true, true, true, false, false, true, false},
        {T::Wooden, false, false, false, false, true, false, false},
        {T::Pepper, true, true, false, true, false, false, false},
        {T::Tofu, true, true, false, false, false, true, true},
        {T::Soybean, true, true, false, false, false, true, true},
        {T::Shrimp, true, false, false, false, true, true, false},
        {T::ShrimpInjector, false, false, false, true, true, false, false},
        {T::WaterJet, false, false, false, true, false, false, false},
        {T::Bamboo, false, false, false, false, true, false, false},
        {T::Water, false, false, false, false, true, false, false},
        {T::Stockpot, false, false, false, false, false, true, false},
        {T::Charred, true, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        T* t = board->getFreeTile();
        // The 1 serves as colour or as level, depending on the type, so the same call suits each
        // row.
        t->setTileType(c.type, 1);
        EXPECT_EQ(t->canFallDown(), c.fall) << c.type;
        EXPECT_EQ(t->canTouch(), c.touch) << c.type;
        EXPECT_EQ(t->isSpecialTile(), c.special) << c.type;
        EXPECT_EQ(t->isSolid(), c.solid) << c.type;
        EXPECT_EQ(t->canBeAffected(), c.affected) << c.type;
        EXPECT_EQ(t->canBeLightingEliminate(), c.lightE) << c.type;
        EXPECT_EQ(t->canBeLightingConvert(), c.lightC) << c.type;
        // A lock keeps any tile in place and out of hits from neighbours.
        t->setLockLevel(1);
        EXPECT_FALSE(t->canFallDown()) << c.type;
        EXPECT_FALSE(t->canBeAffected()) << c.type;
        board->recycleTile(t);
    }
}

TEST_F(TileTest, MatchingRules) {
    makeBoard(filled(1));
    // These tiles are not put on the grid: isMatch compares two tiles and does not ask where they
    // are.
    auto make = [&](int type, int value) {
        T* t = board->getFreeTile();
        t->setTileType(type, value);
        return t;
    };
    T* red = make(T::Ordinary, 3);
    T* redLine = make(T::Horizontal, 3);
    T* blue = make(T::Ordinary, 1);
    T* soy1 = make(T::Soybean, 0);
    T* soy2 = make(T::Soybean, 0);
    T* water = make(T::Water, 1);
    T* sweep = make(T::SameColor, 0);
    // Colour decides and not type, so a red Ordinary matches a red Horizontal.
    EXPECT_TRUE(red->isMatch(redLine));
    EXPECT_FALSE(red->isMatch(blue));
    // Soybeans have no colour and match each other by type.
    EXPECT_TRUE(soy1->isMatch(soy2));
    EXPECT_FALSE(soy1->isMatch(red));
    EXPECT_FALSE(water->isMatch(blue));  // water never joins a group
    // SameColor has colour 0 as well, but equal zeros must not count as a match, not even for a
    // tile with itself.
    EXPECT_FALSE(sweep->isMatch(sweep));
    // A crab takes the tile out of matching, although its colour is unchanged.
    red->setCrabLevel(1);
    EXPECT_FALSE(red->isMatch(redLine));
    redLine->setLockLevel(2);
    EXPECT_TRUE(redLine->isMatch(redLine));  // locks do not stop matching
}

TEST_F(TileTest, ScoresAndRecycling) {
    makeBoard(filled(1));
    T* t = board->getFreeTile();
    const std::pair<int, int> scores[] = {{T::Ordinary, 100}, {T::Horizontal, 1000}, {T::Square, 3000},
                                          {T::SameColor, 5000}, {T::Lightning, 2000}, {T::Pepper, 0}};
    // Setting a new type on the same tile must also replace its score.
    for (auto [type, score] : scores) {
        t->setTileType(type, 2);
        EXPECT_EQ(t->getScore(), score) << type;
    }
    t->setTileType(T::Lightning, 2);
    t->multipleScore();
    // The raised score is not simply twice the old one: Lightning goes from 2000 to 5000.
    EXPECT_EQ(t->getScore(), 5000);
    // The tile gets a lock, a crab and a raised score before it goes back, so that recycling has
    // something to clean up.
    t->setLockLevel(2);
    t->setCrabLevel(1);
    t->active();
    board->recycleTile(t);
    // The stock may hand the same tile out again. Anything left over from its last use would show
    // up on a new tile.
    T* again = board->getFreeTile();
    EXPECT_EQ(again->getTileType(), T::None);
    EXPECT_EQ(again->getTileColor(), 0);
    EXPECT_FALSE(again->hasCrab());
    EXPECT_EQ(again->getLockLevel(), 0);
    EXPECT_TRUE(again->getAttachments().empty());
    EXPECT_FALSE(again->doubleScore);
}

TEST_F(TileTest, ImagesFollowTheType) {
    makeBoard(filled(1));
    T* t = board->getFreeTile();
    t->setTileType(T::Vertical, 4);
    ASSERT_NE(t->getAttachment(T::TagBody), nullptr);
    EXPECT_EQ(t->getAttachment(T::TagBody)->skin, "1_4");
    // A Vertical uses the same animation as a line in the other direction, turned by 90 degrees.
    // The 4 in the body's skin and in the backdrop's name is the colour.
    ASSERT_NE(t->getAttachment(T::TagSpecialEffect), nullptr);
    EXPECT_EQ(t->getAttachment(T::TagSpecialEffect)->animation, "hengshu");
    EXPECT_FLOAT_EQ(t->getAttachment(T::TagSpecialEffect)->rotation, 90);
    EXPECT_EQ(t->getAttachment(T::TagSpecialBackdrop)->animation, "FG_4");
    // A change of type has to remove the old pictures too, or the wooden tile would still show the
    // body and effect of the Vertical.
    t->setTileType(T::Wooden, 2);
    EXPECT_EQ(t->getAttachment(T::TagBody), nullptr);
    EXPECT_EQ(t->getAttachment(T::TagSpecialEffect), nullptr);
    ASSERT_NE(t->getAttachment(T::TagWooden), nullptr);
    // For a type with a level the number in the picture's name is that level.
    EXPECT_EQ(t->getAttachment(T::TagWooden)->animation, "tu_2");
    t->setTileType(T::SameColor, 0);
    EXPECT_EQ(t->getAttachment(T::TagBody)->skin, "5_0");
}

TEST_F(TileTest, StorageRoundTrip) {
    makeBoard(filled(1));
    T* t = board->getFreeTile();
    t->setTileType(T::Bamboo, 3);
    t->setLockLevel(1);
    t->roundStamp = 4;
    // Storage has one field for colour or level, and the stored type tells which of them it is.
    // For Bamboo the 3 is the level.
    const larder::MatchThreeTileStorage s = t->getStorageInfo();
    EXPECT_EQ(s.colorOrLevel, 3);
    T* u = board->getFreeTile();
    // Restoring goes into a different tile, so nothing can come from what the first one still
    // holds.
    u->restoreFrom(s);
    EXPECT_EQ(u->getTileType(), T::Bamboo);
    EXPECT_EQ(u->getTileLevel(), 3);
    EXPECT_EQ(u->getLockLevel(), 1);
    EXPECT_EQ(u->roundStamp, 4);
}

TEST_F(TileTest, GridGeometry) {
    makeBoard(filled(1));
    // Cells outside the grid give null, so callers can ask about a neighbour without checking the
    // edge first.
    EXPECT_EQ(board->tileAt({-1, -1}), nullptr);
    EXPECT_EQ(board->tileAt({9, 0}), nullptr);
    EXPECT_EQ(board->tileAt({0, 9}), nullptr);
    // Positions are cell centres and y grows upwards while rows count down. With cells 80 wide, x
    // is 2 * 80 + 40 = 200, and the top row lies at 720 - 40 = 680.
    const eng::Vec2 p = MatchThreeChessBoard::positionForMapLoction({2, 0});
    EXPECT_FLOAT_EQ(p.x, 200);
    EXPECT_FLOAT_EQ(p.y, 680);
    EXPECT_EQ(MatchThreeChessBoard::mapLocationForPosition(p), (MapLocation{2, 0}));
    // A point near the lower right corner belongs to the last cell: 719 / 80 gives column 8, and
    // (720 - 1) / 80 gives row 8.
    EXPECT_EQ(MatchThreeChessBoard::mapLocationForPosition({719, 1}), (MapLocation{8, 8}));
}

TEST(BoardEventsTest, KeepsTheRecentEventsOnly) {
    larder::BoardEvents events;
    // Ten events more than the log keeps force it to drop some of the oldest.
    const int total = static_cast<int>(larder::BoardEvents::kKept) + 10;
    for (int i = 0; i < total; ++i) events.record({.kind = larder::BoardEventKind::PlayEffect, .value = i});
    // The size is an upper limit and not an exact number, so the log is free to drop several
    // events at a time.
    EXPECT_LE(events.all().size(), larder::BoardEvents::kKept);
    EXPECT_EQ(events.all().back().value, total - 1);
    // The 8201 is written out, so it has to stay among the values recorded and kept if kKept is
    // changed.
    EXPECT_EQ(events.count(larder::BoardEventKind::PlayEffect, 8201), 1);
    EXPECT_FALSE(events.has(larder::BoardEventKind::PlayEffect, 0));
}

TEST(BoardEventsTest, QueriesMatchKindAndFields) {
    using K = larder::BoardEventKind;
    larder::BoardEvents events;
    // Fields that are not named keep their defaults, which is how the bubble below has a cell but
    // no value of its own.
    events.record({.kind = K::ShowScore, .cell = {1, 1}, .value = 1, .value2 = 2, .value3 = 60});
    events.record({.kind = K::ShowBubble, .cell = {1, 1}});
    events.record({.kind = K::PlayEffect, .value = 61});
    events.record({.kind = K::PlayEffect, .value = 3});
    struct Case {
        const char* what;
        int got, want;
    };
    // The queries run while the table is built, after all four events are in the log. Places count
    // from 0, so the first PlayEffect, third in the log, is at 2.
    const Case cases[] = {
        {"by kind", events.count(K::PlayEffect), 2},
        {"by value", events.count(K::PlayEffect, 61), 1},
        {"the value of another kind", events.count(K::ShowBubble, 61), 0},
        {"at a cell", events.countAt(K::ShowBubble, {1, 1}), 1},
        {"at another cell", events.countAt(K::ShowBubble, {1, 2}), 0},
        {"by fields", events.countIf(K::ShowScore, [](const larder::BoardEvent& e) { return e.value3 == 60; }), 1},
        {"a kind never recorded", events.count(K::ShowVictory), 0},
        {"the place of the first", events.indexOf(K::PlayEffect), 2},
        {"the place of none", events.indexOf(K::ShowVictory), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    ASSERT_NE(events.first(K::PlayEffect), nullptr);
    // Two events have this kind, and first gives the earlier one, 61 and not 3.
    EXPECT_EQ(events.first(K::PlayEffect)->value, 61);
    // The text holds the name, the cell and the three values in that order.
    EXPECT_EQ(events.first(K::ShowScore)->toString(), "showScore 1,1 1 2 60");
}

TEST(BoardEventsTest, EveryKindHasItsOwnName) {
    std::set<std::string> names;
    int kinds = 0;
    // A set keeps equal names once, so it ends up smaller than the number of kinds if two of them
    // share a name.
    for (int k = 0; k < larder::kBoardEventKinds; ++k, ++kinds)
        names.insert(larder::boardEventName(static_cast<larder::BoardEventKind>(k)));
    EXPECT_EQ(static_cast<int>(names.size()), kinds) << "two kinds share a name";
    // A single "?" would pass the size check as one more distinct name, so it is ruled out
    // separately.
    EXPECT_EQ(names.count("?"), 0u);
    // The guide's entry points stand in for work not built; what the board
    // draws and plays, and what its heroes do, does its work.
    EXPECT_TRUE(larder::isStandIn(larder::BoardEventKind::PandaHint));
    EXPECT_FALSE(larder::isStandIn(larder::BoardEventKind::ActiveActor));
    EXPECT_FALSE(larder::isStandIn(larder::BoardEventKind::PlayEffect));
}
