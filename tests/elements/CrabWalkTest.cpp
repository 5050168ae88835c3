// A crab's walk on a board that draws (the game's own skeletons): the
// skeleton walks over from the cell the crab left, and a walk cut short by
// its tile's recycling does not go on in the pooled skeleton's next use.
#include <gtest/gtest.h>

#include <string>

#include "actions/ActionList.h"
#include "board/MatchThreeChessBoard.h"
#include "board/elements/MatchThreeCrab.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "tools/GameTables.h"

namespace {

using namespace larder;
using T = MatchThreeTile;

class CrabWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The package: its archive carries the skeletons the board draws with.
        ASSERT_TRUE(openGameData(std::string(LARDER_BINARY_DIR) + "/package", "", &error)) << error;
        GameData::getInstance()->spMode = false;
        GameData::getInstance()->currentLevelId = 29;
        LevelRecord record;
        ASSERT_TRUE(levelRecordFromGameData(29, record, &error)) << error;
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        board = MatchThreeChessBoard::create(nullptr, nullptr, nullptr, record, 9);
        ASSERT_NE(board, nullptr);
        scene->addChild(board);
        for (int i = 0; i < 2000 && !board->getActionList()->isEmpty(); ++i) step();
    }
    void TearDown() override {
        eng::Director::reset();
        closeGameData();
        eng::FileUtils::setInstance(nullptr);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(1.0f / 60);
    }
    static eng::SkeletonAnimation* crabNode(const T* tile) {
        const T::Attachment* a = tile ? tile->getAttachment(T::TagCrab) : nullptr;
        return a ? a->node : nullptr;
    }

    eng::Scene* scene = nullptr;
    MatchThreeChessBoard* board = nullptr;
};

TEST_F(CrabWalkTest, TheSkeletonWalksOverAndAStoppedWalkStaysStopped) {
    const std::vector<MatchThreeCrab*> crabs = board->getCrabs();
    ASSERT_EQ(crabs.size(), 5u);
    T* before = crabs.front()->tile;
    ASSERT_NE(crabNode(before), nullptr) << "the game's crab skeleton is drawn";
    board->setComplete(false);
    board->processCrabs();
    T* after = crabs.front()->tile;
    ASSERT_NE(after, before);
    eng::SkeletonAnimation* walker = crabNode(after);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(crabNode(before), nullptr);
    EXPECT_EQ(after->getAttachment(T::TagCrab)->animation, crabs.front()->walkAnimation());
    // It starts where it was, a cell away from its new tile's centre.
    EXPECT_GT(walker->getPosition().distance(TileSizeHalf), 70.0f);
    step(10);  // a part of the way
    EXPECT_GT(walker->getPosition().distance(TileSizeHalf), 5.0f);

    // The tile goes mid-walk: the crab with it, and its skeleton to the pool.
    MapLocation cell = MapLocation::NullLocation;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            if (board->tileAt({x, y}) == after) cell = {x, y};
    ASSERT_FALSE(cell.isNull());
    board->recycleLocation(cell);
    EXPECT_EQ(board->getCrabs().size(), 4u);

    // A crab put on another tile takes a skeleton from the pool (the one
    // just returned, if the pool hands it out again) and stays at its tile's centre.
    T* other = nullptr;
    for (int x = 0; x < 9 && !other; ++x)
        for (int y = 0; y < 9 && !other; ++y) {
            T* t = board->tileAt({x, y});
            if (t && t->canShuffle()) other = t;
        }
    ASSERT_NE(other, nullptr);
    other->setCrabLevel(1);
    eng::SkeletonAnimation* reused = crabNode(other);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused, walker) << "the pool hands the walker out again";
    for (int i = 0; i < 20; ++i) {  // longer than the rest of the old walk
        step();
        EXPECT_LT(reused->getPosition().distance(TileSizeHalf), 0.5f) << "frame " << i;
    }
    step(40);
    EXPECT_EQ(other->getAttachment(T::TagCrab)->animation, "daiji_x1");
    // The remaining walkers ended on their tiles' centres, idle again.
    for (MatchThreeCrab* c : board->getCrabs()) {
        if (c->tile == other) continue;
        ASSERT_NE(crabNode(c->tile), nullptr);
        EXPECT_LT(crabNode(c->tile)->getPosition().distance(TileSizeHalf), 0.5f);
        EXPECT_EQ(c->tile->getAttachment(T::TagCrab)->animation, c->idleAnimation());
    }
}

}  // namespace
