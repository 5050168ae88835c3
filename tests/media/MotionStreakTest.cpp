/*
 * Drives a MotionStreak through Director steps and checks the points it records and the ribbon
 * built from them. A test sets the position and then steps, because the streak samples its
 * position once a frame; the points age with each later step and drop out after the fade time.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/media/MotionStreak.h"

using namespace eng;

class MotionStreakTest : public MediaTest {};

TEST_F(MotionStreakTest, RecordsMovesFadesAndDropsOldPoints) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    MotionStreak* s = MotionStreak::create(0.5f, 5, 4, Color3B::RED, "absent.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    scene->addChild(s);
    const float dt = 0.125f;
    s->setPosition(0, 0);
    Director::getInstance()->step(dt);
    s->setPosition(2, 0);  // shorter than the minimum segment
    Director::getInstance()->step(dt);
    EXPECT_EQ(s->getPoints().size(), 1u);
    s->setPosition(10, 0);
    Director::getInstance()->step(dt);
    ASSERT_EQ(s->getPoints().size(), 2u);
    // The point was recorded in the first step and aged only in the two after it: 2 * 0.125 =
    // 0.25.
    EXPECT_FLOAT_EQ(s->getPoints()[0].age, 2 * dt);
    // The first point ages out after the fade time (four frames of 0.125).
    Director::getInstance()->step(dt);
    Director::getInstance()->step(dt);
    EXPECT_EQ(s->getPoints().size(), 1u);
    EXPECT_EQ(s->getPoints()[0].position, Vec2(10, 0));
}

TEST_F(MotionStreakTest, RibbonIsDrawnInTheParentsSpaceAndFadesTowardsTheTail) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* holder = Node::create();
    holder->setPosition(100, 0);
    scene->addChild(holder);
    MotionStreak* s = MotionStreak::create(1, 1, 4, Color3B::WHITE, "half.png");
    holder->addChild(s);
    for (int i = 0; i < 3; ++i) {
        s->setPosition(static_cast<float>(10 * i), 0);
        Director::getInstance()->step(0.25f);
    }
    Renderer r;
    holder->visit(r, AffineTransform::IDENTITY);
    const RenderCommand& c = onlyCommand(r);
    // Three points give two vertices each, tail first, and the two quads between them take 12
    // indices. Only the holder's offset of 100 is added: applying the streak's own position too
    // would put the head at 140.
    ASSERT_EQ(c.vertices.size(), 6u);
    EXPECT_EQ(c.vertices[0].position, Vec2(100, 2));   // the tail, two above the line
    EXPECT_EQ(c.vertices[5].position, Vec2(120, -2));  // the head
    EXPECT_LT(c.vertices[0].color.a, c.vertices[4].color.a);
    EXPECT_EQ(c.vertices[4].color.a, 255);
    EXPECT_EQ(c.indices.size(), 12u);
    s->reset();
    EXPECT_TRUE(s->getPoints().empty());
    EXPECT_EQ(MotionStreak::create(0, 1, 4, Color3B::WHITE, nullptr), nullptr);
}
