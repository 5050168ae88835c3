/*
 * Turns shapes into coloured triangles held in node space until they are cleared. The shape
 * methods end in addTriangle, which appends vertices and the indices that refer to them; outlines
 * and lines go through drawSegment first. At draw time the stored vertices are transformed and
 * tinted into a single render command, so moving or fading the node needs no rebuilding of shapes.
 */
#include "engine/media/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
// A command's indices are 16-bit; a node never grows beyond what one can address.
constexpr std::size_t kMaxVertices = std::numeric_limits<std::uint16_t>::max() - 3;
}  // namespace

DrawNode* DrawNode::create() { return createAndInit<DrawNode>(); }

bool DrawNode::init() { return true; }

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    // A full node drops the whole triangle without a report, so indices_ never refers to a vertex
    // that was not stored; a shape near the limit may come out in part.
    if (vertices_.size() + 3 > kMaxVertices) return;
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    vertices_.push_back({a, color, {}});
    vertices_.push_back({b, color, {}});
    vertices_.push_back({c, color, {}});
    indices_.insert(indices_.end(), {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2)});
}

void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4B& color) {
    const Vec2 a(o.x, o.y), b(d.x, o.y), c(d.x, d.y), e(o.x, d.y);
    addTriangle(a, b, c, color);
    addTriangle(a, c, e, color);
}

void DrawNode::drawRect(const Vec2& o, const Vec2& d, const Color4B& color) {
    const Vec2 p[4] = {{o.x, o.y}, {d.x, o.y}, {d.x, d.y}, {o.x, d.y}};
    // Edges are centred on the outline: a rectangle from (0,0) to (10,10) gets drawn bounds of
    // -0.5 to 10.5 on both axes.
    for (int i = 0; i < 4; ++i) drawLine(p[i], p[(i + 1) % 4], color);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4B& fill, float borderWidth,
                           const Color4B& border) {
    if (points.size() < 3) return;
    // The fill is a fan from points[0]: four points give triangles 0,1,2 and 0,2,3, which is why
    // the polygon must be convex.
    if (fill.a > 0)
        for (std::size_t i = 1; i + 1 < points.size(); ++i) addTriangle(points[0], points[i], points[i + 1], fill);
    // Half the border width falls on either side of the edge, and the modulo joins the last point
    // to the first.
    if (borderWidth > 0 && border.a > 0)
        for (std::size_t i = 0; i < points.size(); ++i)
            drawSegment(points[i], points[(i + 1) % points.size()], borderWidth / 2, border);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4B& color) {
    const Vec2 dir = (to - from).normalized();
    // Coinciding ends give no direction to take a normal from; the negated test also turns away a
    // NaN radius.
    if (dir == Vec2::ZERO || !(radius > 0)) return;
    // From (0,0) to (10,0) with radius 2, n is (0,2), so the strip spans y from -2 to 2 with flat
    // ends.
    const Vec2 n(-dir.y * radius, dir.x * radius);
    addTriangle(from + n, from - n, to - n, color);
    addTriangle(from + n, to - n, to + n, color);
}

void DrawNode::drawDot(const Vec2& c, float radius, const Color4B& color) {
    if (!(radius > 0)) return;
    constexpr int kSides = 24;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / kSides;
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / kSides;
        addTriangle(c, c + Vec2(std::cos(a0), std::sin(a0)) * radius, c + Vec2(std::cos(a1), std::sin(a1)) * radius,
                    color);
    }
}

void DrawNode::clear() {
    vertices_.clear();
    indices_.clear();
}

Rect DrawNode::getDrawnBounds() const {
    if (vertices_.empty()) return Rect::ZERO;
    float minX = vertices_[0].position.x, maxX = minX, minY = vertices_[0].position.y, maxY = minY;
    for (const Vertex& v : vertices_) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& t) {
    if (vertices_.empty()) return;
    RenderCommand cmd;
    cmd.globalZ = globalZOrder_;
    cmd.blend = blend_;
    cmd.vertices.reserve(vertices_.size());
    for (const Vertex& v : vertices_) {
        // The tint goes on a copy, since vertices_ is read again at the next draw. Integer scaling
        // keeps 255 neutral: alpha 200 at opacity 128 becomes 25600 / 255 = 100.
        Color4B c = v.color;
        c.r = static_cast<std::uint8_t>(c.r * displayedColor_.r / 255);
        c.g = static_cast<std::uint8_t>(c.g * displayedColor_.g / 255);
        c.b = static_cast<std::uint8_t>(c.b * displayedColor_.b / 255);
        c.a = static_cast<std::uint8_t>(c.a * displayedOpacity_ / 255);
        cmd.vertices.push_back({t.apply(v.position), c, v.uv});
    }
    cmd.indices = indices_;
    renderer.add(std::move(cmd));
}

Node* DrawNode::cloneSelf() const {
    DrawNode* d = DrawNode::create();
    copyPropertiesTo(d);
    d->vertices_ = vertices_;
    d->indices_ = indices_;
    d->blend_ = blend_;
    return d;
}

}  // namespace eng
