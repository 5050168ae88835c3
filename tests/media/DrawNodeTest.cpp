/*
 * Checks that a DrawNode gathers the shapes drawn on it into one vertex and index list, and that a
 * visit turns that list into a single untextured command. The cases draw first, then read the
 * stored geometry and bounds, or visit into a Renderer and inspect its commands.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "engine/media/DrawNode.h"

using namespace eng;

class DrawNodeTest : public MediaTest {};

TEST_F(DrawNodeTest, ShapesBecomeOneCommandOfTriangles) {
    DrawNode* d = DrawNode::create();
    d->drawSolidRect({0, 0}, {10, 20}, Color4B(255, 0, 0, 255));
    d->drawSolidPoly({{0, 0}, {4, 0}, {4, 4}, {2, 6}, {0, 4}}, Color4B(0, 255, 0, 255));
    d->setPosition(100, 0);
    d->setOpacity(128);
    Renderer r;
    d->visit(r, AffineTransform::IDENTITY);
    const RenderCommand& c = onlyCommand(r);
    EXPECT_EQ(c.texture, nullptr);
    EXPECT_EQ(c.indices.size(), (2 + 3) * 3u);  // two for the rectangle, a fan of three for the pentagon
    // The rectangle was drawn first, so vertex 0 is its corner (0, 0) moved by the node's
    // position. Its alpha is scaled by the opacity: 255 * 128 / 255 = 128.
    EXPECT_EQ(c.vertices[0].position, Vec2(100, 0));
    EXPECT_EQ(c.vertices[0].color, Color4B(255, 0, 0, 128));
    for (std::uint16_t i : c.indices) EXPECT_LT(i, c.vertices.size());
}

TEST_F(DrawNodeTest, DrawnBoundsCoverTheShapesWhileContentSizeStaysZero) {
    DrawNode* d = DrawNode::create();
    EXPECT_EQ(d->getDrawnBounds(), Rect::ZERO);
    d->drawSolidRect({10, 20}, {30, 25}, Color4B::BLACK);
    d->drawLine({0, 0}, {0, 40}, Color4B::BLACK);  // one unit wide about x = 0
    EXPECT_EQ(d->getContentSize(), Size::ZERO);
    // The line covers x -0.5..0.5 and y 0..40, the rectangle x 10..30, so the union is 30 + 0.5 =
    // 30.5 wide.
    EXPECT_EQ(d->getDrawnBounds(), Rect(-0.5f, 0, 30.5f, 40));
    d->clear();
    EXPECT_TRUE(d->empty());
    Renderer r;
    d->visit(r, AffineTransform::IDENTITY);
    EXPECT_TRUE(r.commands().empty());
}

TEST_F(DrawNodeTest, DegenerateShapesAddNothing) {
    DrawNode* d = DrawNode::create();
    d->drawSegment({1, 1}, {1, 1}, 3, Color4B::WHITE);  // no direction
    d->drawSegment({0, 0}, {5, 0}, 0, Color4B::WHITE);  // no width
    d->drawPolygon({{0, 0}, {1, 1}}, Color4B::WHITE, 1, Color4B::WHITE);  // two points
    d->drawDot({0, 0}, -1, Color4B::WHITE);
    EXPECT_TRUE(d->empty());
    // An outlined polygon: fill fan plus one quad per edge.
    d->drawPolygon({{0, 0}, {10, 0}, {10, 10}}, Color4B::WHITE, 2, Color4B::BLACK);
    EXPECT_EQ(d->getIndices().size(), (1 + 3 * 2) * 3u);
}
