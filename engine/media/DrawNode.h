#pragma once
// Shapes drawn in the node's own space: filled rectangles, polygons and dots,
// outlines, lines and thick segments, all kept as coloured triangles and drawn
// as one command. Shapes add up until clear().
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    // Outline of the axis-aligned rectangle with opposite corners origin, dest.
    void drawRect(const Vec2& origin, const Vec2& dest, const Color4B& color);
    void drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4B& color);
    // A convex polygon, filled, with an optional border of the given width.
    void drawPolygon(const std::vector<Vec2>& points, const Color4B& fill, float borderWidth, const Color4B& border);
    void drawSolidPoly(const std::vector<Vec2>& points, const Color4B& color) {
        drawPolygon(points, color, 0, color);
    }
    // One unit wide.
    void drawLine(const Vec2& from, const Vec2& to, const Color4B& color) { drawSegment(from, to, 0.5f, color); }
    // A line `2 * radius` wide.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4B& color);
    void drawDot(const Vec2& centre, float radius, const Color4B& color);
    void clear();

    bool empty() const { return vertices_.empty(); }
    // The rectangle round everything drawn, in node space (zero when empty).
    // The content size does not follow the shapes; hit tests use this.
    Rect getDrawnBounds() const;
    const std::vector<Vertex>& getVertices() const { return vertices_; }
    const std::vector<std::uint16_t>& getIndices() const { return indices_; }
    void setBlendMode(BlendMode b) { blend_ = b; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Node* cloneSelf() const override;
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);

    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace eng
