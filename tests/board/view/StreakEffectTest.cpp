// The flying streak of the end-of-level bonus.
#include "BoardFxSupport.h"

#include "board/view/MatchThreeStreakEffect.h"
#include "util/GameUtils.h"

using namespace boardfx;
using larder::MatchThreeStreakEffect;

// Flies a streak from (100, 100) to (600, 600) on a board, moving time on by hand, and checks
// which of its parts exist at each moment: the head turns towards a guide running ahead and leaves
// on landing, while a burst and the trail outlive it. Taking the guide away in mid-flight must end
// the turning. The last test needs no board: it checks how a random draw becomes one of seven
// curves.
class StreakEffectTest : public BoardFxFixture {
protected:
    void SetUp() override {
        BoardFxFixture::SetUp();
        ASSERT_NE(makeFxBoard(), nullptr) << MatchThreeChessBoard::getLastError();
        streak = MatchThreeStreakEffect::create();
        board->addChild(streak, 20);
    }
    MatchThreeStreakEffect* streak = nullptr;
};

TEST_F(StreakEffectTest, HeadPointsAlongThePathUntilItsPartsAreGone) {
    streak->moveTo(0.5f, {100, 100}, {600, 600});
    EXPECT_EQ(streak->getChildrenCount(), 4u) << "trail, spray, head and guide";
    EXPECT_TRUE(streak->isTurning());
    eng::Node* head = streak->getHead();
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->isVisible()) << "the head shows after 0.1 s";
    // A step is 0.125 s here, so two make 0.25 s: past the head's delay and still inside the
    // flight.
    step(2);
    EXPECT_TRUE(head->isVisible());
    // The guide runs 0.1 s ahead on the same curve: the head faces it.
    const eng::Node* guide = streak->getGuide();
    EXPECT_NEAR(head->getRotation(), larder::getTwoPointDegrees(head->getPosition(), guide->getPosition()), 1e-3);
    EXPECT_NE(head->getPosition(), (eng::Vec2{100, 100}));
    step(4);  // 0.75 s: the head has landed and gone
    EXPECT_FALSE(streak->isTurning()) << "nothing to turn once the head has left";
    EXPECT_EQ(streak->getHead(), nullptr);
    step(15);  // 2.625 s: the landing burst and the trail are over
    EXPECT_EQ(streak->getChildrenCount(), 0u);
}

TEST_F(StreakEffectTest, LandingBurstAtTheEnd) {
    streak->moveTo(0.5f, {100, 100}, {600, 600});
    step(6);
    eng::SkeletonAnimation* burst = nullptr;
    for (eng::Node* child : streak->getChildren())
        if (auto* s = dynamic_cast<eng::SkeletonAnimation*>(child)) burst = s;
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(currentAnimation(burst), "BT_fk");
    EXPECT_EQ(burst->getPosition(), (eng::Vec2{600, 600}));
    EXPECT_FLOAT_EQ(burst->getGlobalZOrder(), 2.0f);
}

TEST_F(StreakEffectTest, TurningStopsWhenAPartIsTakenAway) {
    // A flight of two seconds keeps the head in the air through both single steps, so it is the
    // missing guide that ends the turning, not a landing.
    streak->moveTo(2.0f, {100, 100}, {600, 600});
    step();
    streak->getGuide()->removeFromParent();
    step();  // no turn towards a node that has left
    EXPECT_FALSE(streak->isTurning());
    step(30);
    EXPECT_EQ(streak->getChildrenCount(), 0u);
}

TEST(StreakPath, SevenCurvesEquallyLikely) {
    struct Case {
        std::uint32_t draw;
        int index;  // -1: refused, draw again
    };
    // The 2^32 draws are cut into seven runs of 613566756, so 613566755 gives 0 and 613566756
    // gives 1. The runs end at 4294967292; the four draws from there on are refused, since keeping
    // them would favour some curves.
    const Case cases[] = {
        {0u, 0},          {613566755u, 0},  {613566756u, 1}, {1227133512u, 2},
        {4294967291u, 6}, {4294967292u, -1}, {4294967295u, -1},
    };
    for (const Case& c : cases) {
        int index = -1;
        const bool taken = MatchThreeStreakEffect::pathIndexFor(c.draw, index);
        EXPECT_EQ(taken, c.index >= 0) << c.draw;
        if (taken) {
            EXPECT_EQ(index, c.index) << c.draw;
        }
    }
}
