// The element processors the board holds: how the list combines their
// answers, runs their turn steps and hands out hits, and how the families
// the game registers answer on a board read from a map.
#include <algorithm>
#include <string>
#include <vector>

#include "../BoardTestSupport.h"
#include "board/elements/BarrierElement.h"
#include "board/elements/CrabElement.h"
#include "board/elements/ElementList.h"
#include "board/elements/ElementMap.h"
#include "board/elements/FireElement.h"
#include "board/elements/IceElement.h"
#include "board/elements/LockElement.h"
#include "board/elements/OilElement.h"
#include "board/elements/PepperExitElement.h"
#include "board/elements/PortalElement.h"
#include "board/elements/SoupElement.h"
#include "board/elements/TofuElement.h"

using namespace board_test;

namespace {

// What a family did, in order, across all families of one list.
std::vector<std::string> journal;

// A family that blocks the passage out of one cell, locks one cell, acts in
// the water step and takes hits on one cell.
class RecordingElement : public larder::BoardElement {
public:
    // One cell serves the passage, lock and hit answers alike, so a test can tell from the cell
    // which family must have answered.
    RecordingElement(MatchThreeChessBoard& board, std::string tag, MapLocation cell, larder::ElementStep step)
        : BoardElement(board), tag_(std::move(tag)), cell_(cell), step_(step) {}
    const char* name() const override { return tag_.c_str(); }
    void readMap(const larder::ElementMap&) override { journal.push_back(tag_ + " read"); }
    // Only the cell being left is compared, so a passage into the cell from a neighbour is not
    // blocked by this family.
    bool blocksPassage(const MapLocation& from, const MapLocation&) const override { return from == cell_; }
    bool locksTile(const MapLocation& cell) const override { return cell == cell_; }
    larder::ElementStep turnStep() const override { return step_; }
    void runTurnStep() override { journal.push_back(tag_ + " step"); }
    // Writes to the journal before it answers, so a hit that the family declines still shows that
    // it was offered.
    bool takeHit(const MapLocation& cell, larder::HitKind) override {
        journal.push_back(tag_ + " hit");
        return cell == cell_;
    }

private:
    std::string tag_;
    MapLocation cell_;
    larder::ElementStep step_;
};

// Families are looked up by type, so each needs a type of its own. The two differ in cell and step
// as well, which keeps their answers apart.
struct First : RecordingElement {
    explicit First(MatchThreeChessBoard& b) : RecordingElement(b, "first", {1, 1}, larder::ElementStep::WaterJet) {}
};
struct Second : RecordingElement {
    explicit Second(MatchThreeChessBoard& b) : RecordingElement(b, "second", {2, 2}, larder::ElementStep::Burn) {}
};
struct NeverAdded : RecordingElement {
    explicit NeverAdded(MatchThreeChessBoard& b) : RecordingElement(b, "never", {0, 0}, larder::ElementStep::None) {}
};

class ElementListTest : public BoardFixture {};

}  // namespace

TEST_F(ElementListTest, TheListAsksEveryFamilyInTheOrderTheyWereAdded) {
    makeBoard(filled(2));
    // The journal is shared by all recording families in this file, so it is emptied before each
    // part that compares it.
    journal.clear();
    // A list of the test's own, separate from the one the board holds; the board serves only as
    // the reference the families need.
    larder::ElementList list;
    First& first = list.add<First>(*board);
    list.add<Second>(*board);
    // Comparing addresses shows that get() hands back the very object add() made, not another of
    // the same type.
    EXPECT_EQ(list.get<First>(), &first);
    EXPECT_EQ(list.get<NeverAdded>(), nullptr) << "a family not added is not there";

    // The recording families never look at the map they are given, so one built from null pointers
    // is enough here.
    list.readMap(larder::ElementMap(nullptr, nullptr));
    EXPECT_EQ(journal, (std::vector<std::string>{"first read", "second read"}));

    struct Question {
        MapLocation from, to;
        bool blocked;
        bool locked;  // of `from`
    };
    // One family's yes is enough for the list. At (2,2) the first family says no and the second
    // yes, which gives true; at (3,3) both say no, which gives false.
    const Question questions[] = {
        {{1, 1}, {1, 2}, true, true},    // the first family's cell
        {{2, 2}, {2, 3}, true, true},    // the second family's cell
        {{3, 3}, {3, 4}, false, false},  // nobody's
    };
    for (const Question& q : questions) {
        EXPECT_EQ(list.blocksPassage(q.from, q.to), q.blocked) << q.from.x << "," << q.from.y;
        EXPECT_EQ(list.locksTile(q.from), q.locked) << q.from.x << "," << q.from.y;
    }

    journal.clear();
    // Only the second family reports Burn as its step, so it alone runs and the answer is true.
    // Shrimp matches neither family, gives false and adds nothing to the journal.
    EXPECT_TRUE(list.runStep(larder::ElementStep::Burn));
    EXPECT_FALSE(list.runStep(larder::ElementStep::Shrimp)) << "no family acts in this step";
    EXPECT_EQ(journal, (std::vector<std::string>{"second step"}));

    // A hit is offered to every family, even after one took it.
    journal.clear();
    // The first family takes the hit and the second declines it. A list that stopped at the first
    // yes would give the same answer but leave "second hit" out of the journal.
    EXPECT_TRUE(list.hit({1, 1}, larder::HitKind::Effect));
    EXPECT_EQ(journal, (std::vector<std::string>{"first hit", "second hit"}));
    // Both families are asked again and both decline, so the combined answer is false.
    EXPECT_FALSE(list.hit({5, 5}, larder::HitKind::Effect));
}

TEST_F(ElementListTest, TheBoardHoldsEveryFamilyOnce) {
    makeBoard(filled(2));
    const larder::ElementList& e = board->elements();
    std::vector<std::string> names;
    for (const auto& family : e.all()) names.push_back(family->name());
    std::vector<std::string> sorted = names;
    // std::unique compares only neighbours, so the names are sorted first to bring equal ones
    // together. It returns the end of the range when there was nothing to drop.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "a family added twice";
    // The name check above would also pass on an empty list; these lookups by type show that the
    // families are really there.
    EXPECT_NE(e.get<larder::BarrierElement>(), nullptr);
    EXPECT_NE(e.get<larder::PortalElement>(), nullptr);
    EXPECT_NE(e.get<larder::IceElement>(), nullptr);
    EXPECT_NE(e.get<larder::OilElement>(), nullptr);
    EXPECT_NE(e.get<larder::FireElement>(), nullptr);
    EXPECT_NE(e.get<larder::SoupElement>(), nullptr);
    EXPECT_NE(e.get<larder::PepperExitElement>(), nullptr);
    EXPECT_NE(e.get<larder::LockElement>(), nullptr);
    EXPECT_NE(e.get<larder::CrabElement>(), nullptr);
    EXPECT_NE(e.get<larder::TofuElement>(), nullptr);
}

TEST_F(ElementListTest, FamiliesAnswerForTheCellsTheMapGaveThem) {
    MapSpec m;
    m.layers["tile"] = filled(2);
    Layer lock(9, "0 0 0 0 0 0 0 0 0");
    // In row 4 the code 12 at x 0 makes a lock and 49 at x 2 makes a crab, both read from the same
    // layer. The cells between and above them stay free.
    lock[4] = "12 0 49 0 0 0 0 0 0";
    m.layers["lock"] = lock;
    makeBoard(m, record("level.tmx", {1, 2, 3}));
    const larder::ElementList& e = board->elements();
    struct Case {
        MapLocation cell;
        bool locked;
    };
    const Case cases[] = {{{0, 4}, true}, {{1, 4}, false}, {{2, 4}, true}, {{0, 3}, false}};
    // The list answers yes for both cells without saying which family holds the tile. The direct
    // questions below tell them apart.
    for (const Case& c : cases) EXPECT_EQ(e.locksTile(c.cell), c.locked) << c.cell.x << "," << c.cell.y;
    EXPECT_TRUE(e.get<larder::LockElement>()->locksTile({0, 4}));
    EXPECT_FALSE(e.get<larder::LockElement>()->locksTile({2, 4})) << "a crab is not a lock";
    EXPECT_TRUE(e.get<larder::CrabElement>()->locksTile({2, 4}));
}

TEST_F(ElementListTest, AWallBlocksBothWaysAndOnlyItsOwnSide) {
    makeBoard(filled(2));
    // The sides are given as a bit mask, one bit per direction, so this sets a wall on the right
    // side of (4,4) and on no other side.
    board->setAroundBarriers({4, 4}, 1 << larder::DirRight);
    const larder::ElementList& e = board->elements();
    struct Case {
        MapLocation from, to;
        bool blocked;
    };
    // The wall is stored on (4,4) but must also stop the way in from (5,4), so both orders of the
    // pair are asked. The left and lower sides check that the single bit did not close the whole
    // cell.
    const Case cases[] = {
        {{4, 4}, {5, 4}, true},   // through the wall
        {{5, 4}, {4, 4}, true},   // through it from the other side
        {{4, 4}, {3, 4}, false},  // the left side has no wall
        {{4, 4}, {4, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e.blocksPassage(c.from, c.to), c.blocked) << c.from.x << "," << c.from.y << " -> " << c.to.x;
    // The direct step to the right is closed. The diagonal one still works because (4,4) to (4,5)
    // and (4,5) to (5,5) are both open.
    EXPECT_FALSE(board->isConnect({4, 4}, {5, 4}));
    EXPECT_TRUE(board->isConnect({4, 4}, {5, 5})) << "round the wall through the lower cell";
}

TEST_F(ElementListTest, OnlyARemovalOnTheCellMeltsIce) {
    // Ice melts only on a level with an ice goal.
    MapSpec m;
    m.layers["tile"] = filled(2);
    larder::LevelRecord r = record("level.tmx");
    // Sets the ice goal for this level; without it the ice would not melt and the hits below would
    // change nothing.
    r.set(29, 1);
    makeBoard(m, r);
    board->setIceLevel({3, 3}, 2);
    larder::ElementList& e = board->elements();
    // The answer is that of the whole list, so false means that no family took the hit, not only
    // that the ice declined it.
    EXPECT_FALSE(e.hit({3, 3}, larder::HitKind::Effect));
    EXPECT_FALSE(e.hit({3, 3}, larder::HitKind::Adjacent));
    EXPECT_EQ(board->getIceLevel({3, 3}), 2);
    // Each removal takes one level: 2 becomes 1, then 0. The third finds no ice and is declined,
    // so the level does not go below zero.
    EXPECT_TRUE(e.hit({3, 3}, larder::HitKind::Eliminated));
    EXPECT_EQ(board->getIceLevel({3, 3}), 1);
    EXPECT_TRUE(e.hit({3, 3}, larder::HitKind::Eliminated));
    EXPECT_EQ(board->getIceLevel({3, 3}), 0);
    EXPECT_FALSE(e.hit({3, 3}, larder::HitKind::Eliminated)) << "no ice left to take it";
}
