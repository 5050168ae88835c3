// The effect pools and the small effect operations: sweeps, bolts, bursts,
// removal flashes, the refusal wiggle and the goal sounds.
#include "BoardFxSupport.h"

#include "board/MatchThreeRule.h"
#include "engine/media/particles/ParticleSystemQuad.h"

using namespace larder;

using namespace boardfx;
using larder::ParticlePool;
using larder::SkeletonPool;

// Each test here starts on a fresh board and follows one effect from its pool to the screen and
// back. The usual pattern is to note waiting(pool), trigger the effect, check that the number fell
// by what was taken, then step frames until it is restored. A frame is 0.125 s, so the step counts
// below are durations: step(2) is 0.25 s and step(12) is 1.5 s. Changing an animation's length
// means changing those counts.
class EffectPoolsTest : public BoardFxFixture {
protected:
    // The tests use board without checking it. A failed ASSERT in SetUp makes GoogleTest skip the
    // test body, so a board that could not be built is reported here and not as a crash later.
    void SetUp() override {
        BoardFxFixture::SetUp();
        ASSERT_NE(makeFxBoard(), nullptr) << MatchThreeChessBoard::getLastError();
    }
    // Goes through board on each call instead of keeping a reference, so it cannot go on showing
    // an earlier board's pools when a test builds a second one.
    const larder::BoardEffectPools& fx() const { return board->effects(); }
};

TEST_F(EffectPoolsTest, PoolsStartFullAtTheirZOrders) {
    struct Case {
        const eng::Node* pool;
        std::size_t count;
        int z;
    };
    // The counts hold only before the first effect is played, because a pool may grow later. Four
    // of the pools sit at 17 and the others at 10, so among the board's children those four are
    // drawn over the rest.
    const Case cases[] = {
        {fx().fireBalls, 15, 10},   {fx().sparkles, 15, 10},     {fx().merges, 5, 10},
        {fx().energyStars, 20, 17}, {fx().bubbles, 20, 17},      {fx().stars, 20, 17},
        {fx().dots, 20, 17},        {fx().changeArrows, 5, 10},  {fx().conversions, 5, 10},
        {fx().releaseGlows, 10, 10}, {fx().bursts, 18, 10},      {fx().sweeps, 10, 10},
        {fx().areas, 10, 10},       {fx().bolts, 10, 10},        {fx().births, 10, 10},
        {fx().passiveBalls, 3, 10}, {fx().removeFlashes, 20, 10}, {fx().victoryTiles, 5, 10},
        {fx().collectTrails, 50, 10},
    };
    int k = 0;
    for (const Case& c : cases) {
        ASSERT_NE(c.pool, nullptr) << "pool " << k;
        EXPECT_EQ(c.pool->getParent(), board) << k;
        EXPECT_EQ(c.pool->getLocalZOrder(), c.z) << k;
        EXPECT_EQ(c.pool->getChildrenCount(), c.count) << k;
        // A waiting node is still a child of its pool, so it has to be hidden or it would be drawn
        // with the board.
        for (const eng::Node* n : c.pool->getChildren()) EXPECT_FALSE(n->isVisible()) << k;
        ++k;
    }
    for (eng::SkeletonAnimation* absorb : fx().heroAbsorb) {
        ASSERT_NE(absorb, nullptr);
        EXPECT_FALSE(absorb->isVisible());
        EXPECT_EQ(absorb->getLocalZOrder(), 17);
    }
}

TEST_F(EffectPoolsTest, SweepScaleGrowsTowardsTheBorder) {
    struct Case {
        MapLocation cell;
        bool horizontal;
        float scaleX, rotation;
    };
    // The expected scale is 1 + |d - 4| / 4, where d is x for a horizontal sweep and y for a
    // vertical one. The farther the cell is from the middle, the longer the sweep must be to reach
    // the opposite border. For {2, 5} vertical, d is 5, giving 1 + 1/4 = 1.25, and the x of 2
    // plays no part.
    const Case cases[] = {
        {{0, 4}, true, 2.0f, 0.0f},   {{4, 4}, true, 1.0f, 0.0f},  {{8, 1}, true, 2.0f, 0.0f},
        {{6, 0}, false, 2.0f, 90.0f}, {{0, 4}, false, 1.0f, 90.0f}, {{2, 5}, false, 1.25f, 90.0f},
    };
    for (const Case& c : cases) {
        board->playLinearEffect(c.cell, c.horizontal);
        const auto& used = fx().sweeps->getUsedNodes();
        ASSERT_FALSE(used.empty());
        // No frame passes between the rows, so earlier sweeps are still in use. The newest one is
        // at the back of the list.
        eng::SkeletonAnimation* sweep = used.back();
        EXPECT_FLOAT_EQ(sweep->getScaleX(), c.scaleX) << c.cell.x << "," << c.cell.y;
        EXPECT_FLOAT_EQ(sweep->getRotation(), c.rotation);
        EXPECT_EQ(sweep->getPosition(), MatchThreeChessBoard::positionForMapLoction(c.cell));
        EXPECT_EQ(currentAnimation(sweep), "animation");
    }
    step(6);
    EXPECT_EQ(waiting(fx().sweeps), 10u) << "every sweep is back when it ends";
}

TEST_F(EffectPoolsTest, FullScreenSweepCoversTheMap) {
    board->playFullScreenLinearEffect();
    // A full 9 x 9 map: nine vertical sweeps in row 4, nine horizontal in column 4.
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PlayLinearEffect), 18);
    // In these events value 0 marks a vertical sweep and value 1 a horizontal one. The sweeps
    // start on the middle row or column, where their scale is 1, so each covers its whole line
    // evenly.
    EXPECT_EQ(board->events().countIf(larder::BoardEventKind::PlayLinearEffect, [](const larder::BoardEvent& e) { return e.cell == MapLocation{0, 4} && e.value == 0; }), 1);
    EXPECT_EQ(board->events().countIf(larder::BoardEventKind::PlayLinearEffect, [](const larder::BoardEvent& e) { return e.cell == MapLocation{4, 8} && e.value == 1; }), 1);
    // The pool starts with 10 sweeps and 18 are wanted at once, so 8 are made on demand and none
    // is dropped.
    EXPECT_EQ(fx().sweeps->getUsedNodes().size(), 18u) << "the pool makes more when it runs dry";
}

TEST_F(EffectPoolsTest, BoltLengthAndHeading) {
    struct Case {
        eng::Vec2 from, to;
        float scaleY, rotation;
    };
    // The expected scale is the distance divided by 330, and the heading is measured from straight
    // up. From {40, 40} to {40, -620} the distance is 660, so the scale is 2 and the heading 180.
    // When both points are the same, the length and the heading must both come out as 0.
    const Case cases[] = {
        {{100, 100}, {100, 430}, 1.0f, 0.0f},
        {{0, 0}, {330, 0}, 1.0f, 90.0f},
        {{40, 40}, {40, -620}, 2.0f, 180.0f},
        {{10, 10}, {10, 10}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        eng::SkeletonAnimation* bolt = board->getOneLighting(c.from, c.to);
        ASSERT_NE(bolt, nullptr);
        EXPECT_FALSE(bolt->isVisible()) << "the caller shows it";
        EXPECT_EQ(bolt->getPosition(), c.from);
        EXPECT_NEAR(bolt->getScaleY(), c.scaleY, 1e-5);
        // The absolute value is compared because straight down may be given as 180 or as -180,
        // which are the same heading.
        EXPECT_NEAR(std::fabs(bolt->getRotation()), c.rotation, 1e-3);
    }
}

TEST_F(EffectPoolsTest, EffectsGoBackToTheirPools) {
    // Taken before anything plays, so the checks below depend on differences and not on the pool
    // sizes.
    const std::size_t sweeps = waiting(fx().sweeps), bolts = waiting(fx().bolts), flashes = waiting(fx().removeFlashes),
                      marks = waiting(fx().passiveBalls), bursts = waiting(fx().merges);
    board->playLinearEffect({3, 3}, true);
    eng::SkeletonAnimation* bolt = board->getOneLighting({40, 40}, {200, 200});
    ASSERT_NE(bolt, nullptr);
    // getOneLighting hands the bolt over hidden and leaves starting it to the caller. The bolt
    // goes back to its pool once the animation started here has ended.
    bolt->setVisible(true);
    bolt->setAnimation(0, "animation", false);
    board->showAnimation(fx().removeFlashes, {2, 2});
    board->playRemoveEffect({5, 5});
    board->showParticle(fx().merges, MapLocation{1, 1});
    // The cell form and the point form of showParticle draw on the same pool, hence two fewer
    // waiting below.
    board->showParticle(fx().merges, eng::Vec2{100, 100});
    EXPECT_EQ(waiting(fx().sweeps), sweeps - 1);
    EXPECT_EQ(waiting(fx().bolts), bolts - 1);
    EXPECT_EQ(waiting(fx().removeFlashes), flashes - 1);
    EXPECT_EQ(waiting(fx().passiveBalls), marks - 1);
    EXPECT_EQ(waiting(fx().merges), bursts - 2);
    step(11);  // 1.375 s: every animation is over, the bursts still burn
    EXPECT_EQ(waiting(fx().sweeps), sweeps);
    EXPECT_EQ(waiting(fx().bolts), bolts);
    EXPECT_EQ(waiting(fx().removeFlashes), flashes);
    EXPECT_EQ(waiting(fx().passiveBalls), marks);
    EXPECT_EQ(waiting(fx().merges), bursts - 2);
    step();  // 1.5 s
    EXPECT_EQ(waiting(fx().merges), bursts);
    // Back in the pool, a skeleton is hidden and in its set-up pose.
    for (eng::SkeletonAnimation* s : fx().sweeps->getFreeNodes()) EXPECT_FALSE(s->isVisible());
}

TEST_F(EffectPoolsTest, ARemovalMarkStaysInFrontOfItsSiblings) {
    board->playRemoveEffect({5, 5});
    const auto& used = fx().passiveBalls->getUsedNodes();
    ASSERT_EQ(used.size(), 1u);
    // This is the mark's own local order. The pool that it came from stays at 10 on the board.
    EXPECT_EQ(used.front()->getLocalZOrder(), 15);
    EXPECT_EQ(currentAnimation(used.front()), "zi_beidong");
    EXPECT_TRUE(board->events().countAt(larder::BoardEventKind::PlayRemoveEffect, {5, 5}) > 0);
}

TEST_F(EffectPoolsTest, EnergyBallsByHero) {
    struct Case {
        int hero;
        const char* animation;  // null: no ball (the yellow hero strikes with a bolt)
    };
    // Heroes 0, 1 and 3 have a ball. Hero 2 and the unknown number 7 both give null, so a caller
    // must check the result before using it.
    const Case cases[] = {{0, "daoguang"}, {1, "bingkuai"}, {2, nullptr}, {3, "shuijing"}, {7, nullptr}};
    for (const Case& c : cases) {
        eng::SkeletonAnimation* ball = board->getEnergyBall(c.hero, {100, 100}, {100, 500});
        if (!c.animation) {
            EXPECT_EQ(ball, nullptr) << c.hero;
            continue;
        }
        ASSERT_NE(ball, nullptr) << c.hero;
        EXPECT_EQ(currentAnimation(ball), c.animation);
        EXPECT_TRUE(ball->getCurrent(0)->getLoop());
        EXPECT_EQ(ball->getPosition(), (eng::Vec2{100, 100}));
        // The target is straight above the start, which is heading 0, as for the bolts.
        EXPECT_FLOAT_EQ(ball->getRotation(), 0.0f);
    }
}

TEST_F(EffectPoolsTest, RemovedTileLeavesTheCellAtOnceAndThePoolLater) {
    T* tile = put({3, 3}, T::Ordinary, 2);
    const std::size_t flashes = waiting(fx().removeFlashes);
    board->recycleLocationWithAnimation({3, 3}, true);
    EXPECT_EQ(board->tileAt({3, 3}), nullptr) << "the cell is free at once";
    // The cell and the tile are released at different times. The cell can take a new tile now,
    // while the old one is still shrinking and must not be handed out again by the pool.
    EXPECT_FALSE(board->getTilePool()->isFree(tile));
    step();  // 0.125 s: grown to 1.2, the flash has started
    EXPECT_EQ(waiting(fx().removeFlashes), flashes - 1);
    ASSERT_NE(board->pools().white, nullptr);
    ASSERT_EQ(board->pools().white->getUsedNodes().size(), 1u) << "the white square lights the cell";
    EXPECT_EQ(board->pools().white->getUsedNodes().front()->getPosition(),
              MatchThreeChessBoard::positionForMapLoction({3, 3}));
    EXPECT_LT(tile->getScale(), 1.2f);
    step();  // 0.25 s: shrunk away and back in the pool, reset
    EXPECT_TRUE(board->getTilePool()->isFree(tile));
    EXPECT_TRUE(board->pools().white->getUsedNodes().empty()) << "back 0.1 s later";
    // The type and scale are reset on return, because the next user of this tile would otherwise
    // get a shrunken one that still has its old type.
    EXPECT_EQ(tile->getTileType(), T::None);
    EXPECT_FLOAT_EQ(tile->getScale(), 1.0f);
    step(2);
    EXPECT_EQ(waiting(fx().removeFlashes), flashes);

    // Without the flash the tile still shrinks away.
    T* quiet = put({4, 4}, T::Ordinary, 1);
    board->recycleLocationWithAnimation({4, 4}, false);
    step(2);
    EXPECT_TRUE(board->getTilePool()->isFree(quiet));
    EXPECT_EQ(waiting(fx().removeFlashes), flashes);
}

TEST_F(EffectPoolsTest, ShownBoltReturnsAfterItsStrike) {
    // A lightning release takes one bolt per target and plays it at its strike.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) put({x, y}, T::Ordinary, 1 + (x + 2 * y) % 4);
    const std::size_t bolts = waiting(fx().bolts);
    board->doLightningEliminate({4, 4}, {4, 5}, {{0, 0}, {8, 8}, {0, 8}});
    // All three bolts leave the pool during the call, before a frame has passed, although each is
    // played later.
    EXPECT_EQ(waiting(fx().bolts), bolts - 3);
    settle();
    step(4);
    EXPECT_EQ(waiting(fx().bolts), bolts);
}

TEST_F(EffectPoolsTest, ReleasesAndConversionsShowTheirAnimations) {
    // Fills the map with the values 1 to 4 so that no two touching tiles match: a step in x
    // changes the value by 1 and a step in y by 2, modulo 4. {0, 0} gets 1, {1, 0} gets 2 and {0,
    // 1} gets 3.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) put({x, y}, T::Ordinary, 1 + (x + 2 * y) % 4);
    const std::size_t areas = waiting(fx().areas), glows = waiting(fx().conversions),
                      sparkles = waiting(fx().sparkles);
    put({4, 4}, T::Square, 1);
    board->doSquareEliminate({4, 4});
    ASSERT_EQ(fx().areas->getUsedNodes().size(), 1u);
    EXPECT_EQ(currentAnimation(fx().areas->getUsedNodes().back()), "3x3");
    board->convertTileType({1, 1}, T::Horizontal, false);
    EXPECT_EQ(board->tileAt({1, 1})->getTileType(), T::Horizontal) << "the type changes at once";
    ASSERT_EQ(fx().conversions->getUsedNodes().size(), 1u);
    eng::SkeletonAnimation* glow = fx().conversions->getUsedNodes().back();
    EXPECT_EQ(currentAnimation(glow), "feng");
    step(3);  // "feng" is over: the sparkles burst, "liang" plays
    // One glow node plays both animations in turn, so it stays out of its pool until "liang" has
    // ended too.
    EXPECT_EQ(currentAnimation(glow), "liang");
    EXPECT_EQ(waiting(fx().sparkles), sparkles - 1);
    step(3);
    EXPECT_EQ(waiting(fx().areas), areas);
    EXPECT_EQ(waiting(fx().conversions), glows);
    // The sparkles started later and burn longer than the skeleton animations, so they need these
    // extra frames.
    step(12);
    EXPECT_EQ(waiting(fx().sparkles), sparkles);
}

TEST_F(EffectPoolsTest, RefusalWiggleTowardsTheOtherTile) {
    T* a = put({4, 4}, T::Ordinary, 3);
    T* b = put({5, 4}, T::Shrimp, 0);
    T* wood = put({4, 5}, T::Wooden, 1);
    auto skeleton = [](T* tile, const std::string& file, int tag) {
        // The tile's own picture when the board gave it one.
        if (auto* own = dynamic_cast<eng::SkeletonAnimation*>(tile->getChildByTag(tag))) return own;
        // A tile without a skeleton under this tag is given one, so that there is something whose
        // animation can be checked.
        eng::SkeletonAnimation* s = SpineDataCache::getInstance()->createAnimationWithJson(file, "shicai.atlas", 1);
        tile->addChild(s, 0, tag);
        return s;
    };
    // The tiles wear their own skeletons from the board's pools.
    eng::SkeletonAnimation* body = a->getAttachment(T::TagBody)->node;
    eng::SkeletonAnimation* shrimp = b->getAttachment(T::TagShrimp)->node;
    ASSERT_NE(body, nullptr);
    ASSERT_NE(shrimp, nullptr);
    eng::SkeletonAnimation* box = skeleton(wood, "shicai.json", T::TagBody);
    board->funnyAnimation({4, 4}, {5, 4});
    EXPECT_EQ(currentAnimation(body), "bn_3");  // towards the right
    ASSERT_NE(body->getCurrent(0)->getNext(), nullptr);
    // The wiggle is followed by a queued "tingzhi", so the body does not stop in the last pose of
    // the wiggle.
    EXPECT_EQ(body->getCurrent(0)->getNext()->getAnimation()->getName(), "tingzhi");
    EXPECT_EQ(currentAnimation(shrimp), "dianji");
    ASSERT_NE(shrimp->getCurrent(0)->getNext(), nullptr);
    EXPECT_TRUE(shrimp->getCurrent(0)->getNext()->getLoop());
    board->funnyAnimation({4, 5}, {4, 4});
    EXPECT_EQ(currentAnimation(box), "") << "a wooden box has no wiggle";
    // The refused call on the wooden box is recorded as well, so the event alone does not show
    // that something moved.
    EXPECT_EQ(board->events().count(larder::BoardEventKind::FunnyAnimation), 2);
}

TEST_F(EffectPoolsTest, GoalSoundsByKind) {
    struct Case {
        int kind;
        int sound;  // 0: silent
    };
    // Blue and brown share sound 68. The kinds -1 and 18 must be accepted quietly, just like the
    // goals that have no sound.
    const Case cases[] = {
        {larder::ClearIce, 45},    {larder::CollectTofu, 57}, {larder::CollectShrimp, 53},
        {larder::CollectBlue, 68}, {larder::CollectBrown, 68}, {larder::ClearOil, 0},
        {larder::CollectPepper, 0}, {-1, 0},                   {18, 0},
    };
    for (const Case& c : cases) {
        // soundsPlayed() reads the recorded events, so without this each row would also see the
        // sounds of the rows before it.
        board->events().clear();
        board->playCollectAudio(c.kind);
        EXPECT_EQ(soundsPlayed(), c.sound ? std::vector<int>{c.sound} : std::vector<int>{}) << c.kind;
    }
}

TEST_F(EffectPoolsTest, FireGoalColoursSoundTheirOwn) {
    larder::LevelRecord r = withGoal();
    r.set(38, 5);  // red tiles on burning cells
    // Replaces the board made in SetUp, since the goals come from the level record that a board is
    // built with.
    ASSERT_NE(makeFxBoard(r), nullptr) << MatchThreeChessBoard::getLastError();
    board->playCollectAudio(larder::CollectRed);
    EXPECT_EQ(soundsPlayed(), std::vector<int>{69});
}

TEST_F(EffectPoolsTest, BoardSoundsPlayThroughTheAudioPlayer) {
    board->playEffect(61);
    EXPECT_TRUE(board->events().has(larder::BoardEventKind::PlayEffect, 61));
    // One call is checked at both ends: the event carries the number 61, and the audio engine
    // receives the file name for it.
    EXPECT_EQ(filesPlayed(), std::vector<std::string>{"sfx_61.wav"});
}

// Without the effect files the board plays on without its effects.
class MissingEffectsTest : public BoardFixture {
protected:
    // The cache is dropped after the base set-up and before the test builds its board, so the
    // pools are filled without the skeleton data.
    void SetUp() override {
        BoardFixture::SetUp();
        SpineDataCache::destroyInstance();
    }
    // The board goes first, then the cache, so the next test does not inherit the state left by
    // this one.
    void TearDown() override {
        BoardFixture::TearDown();
        SpineDataCache::destroyInstance();
    }
};

TEST_F(MissingEffectsTest, EffectsAreSkipped) {
    ASSERT_NE(makeBoard(filled(1)), nullptr);
    const larder::BoardEffectPools& fx = board->effects();
    // Missing effects appear in two ways: the sweep pool exists but is empty, while the trails and
    // the combo badge are null. Code that uses them has to cope with both.
    ASSERT_NE(fx.sweeps, nullptr);
    EXPECT_EQ(fx.sweeps->getChildrenCount(), 0u);
    EXPECT_EQ(fx.collectTrails, nullptr);
    EXPECT_EQ(fx.comboBadge, nullptr);
    EXPECT_EQ(board->getOneLighting({0, 0}, {0, 330}), nullptr);
    EXPECT_EQ(board->showParticle(fx.merges, MapLocation{1, 1}), nullptr);
    board->playLinearEffect({1, 1}, true);
    board->playRemoveEffect({1, 1});
    // Four groups go past the third, where the badge would normally appear, so this runs the badge
    // and number steps with no badge to show.
    for (int i = 0; i < 4; ++i) board->showCombo(true, 1);
    board->hideCombo();
    EXPECT_EQ(board->events().countIf(larder::BoardEventKind::PlayEffect, [](const larder::BoardEvent& e) { return e.value > larder::sound::kTileLands && e.value < larder::sound::kComboMany; }), 4) << "the combo sounds still play";
    T* tile = put({2, 2}, T::Ordinary, 1);
    board->recycleLocationWithAnimation({2, 2}, true);
    step(2);
    // The tile's return must not depend on the flash. With none to show, it still shrinks and is
    // free after the same 0.25 s.
    EXPECT_TRUE(board->getTilePool()->isFree(tile));
}
