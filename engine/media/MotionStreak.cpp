/*
 * Keeps a list of past positions, oldest first, and turns it into a ribbon of two vertices per
 * point. update ages the points, drops the expired ones and may append the current position. visit
 * saves the parent's transform before Node::visit runs, because draw places the ribbon with that
 * transform and ignores the one passed to it. draw works on a copy of the list, so drawing leaves
 * the recorded trail unchanged.
 */
#include "engine/media/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/media/TextureCache.h"

namespace eng {

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& textureFile) {
    return create(fade, minSeg, stroke, color, TextureCache::getInstance()->addImage(textureFile));
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    return createAndInit<MotionStreak>(fade, minSeg, stroke, color, texture);
}

bool MotionStreak::init(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    // Written as a negation so that NaN is refused along with zero and negatives; draw divides by
    // the fade time.
    if (!Node::init() || !(fade > 0)) return false;
    fade_ = fade;
    minSeg_ = std::max(0.0f, minSeg);
    stroke_ = std::max(0.0f, stroke);
    texture_ = texture;
    setColor(color);
    // A trail holds about one point a frame at 60 frames a second; the cap
    // keeps a long fade from growing without bound.
    maxPoints_ = std::clamp<std::size_t>(static_cast<std::size_t>(std::ceil(fade * 60)) + 2, 2, 4096);
    setIgnoreAnchorPointForPosition(true);
    scheduleUpdate();
    return true;
}

void MotionStreak::update(float dt) {
    for (Point& p : points_) p.age += dt;
    points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return p.age >= fade_; }),
                  points_.end());
    if (points_.empty() || points_.back().position.distance(position_) >= minSeg_) {
        // With a minimum segment of 0 the distance test also passes at rest. Returning here adds
        // no duplicate, so a resting trail fades away.
        if (!points_.empty() && points_.back().position == position_) return;
        points_.push_back({position_, 0});
        if (points_.size() > maxPoints_) points_.erase(points_.begin());
    }
}

void MotionStreak::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    parentTransform_ = parentTransform;
    Node::visit(renderer, parentTransform);
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform&) {
    // The head is where the streak is now, even between recorded points.
    std::vector<Point> pts = points_;
    if (pts.empty() || pts.back().position != position_) pts.push_back({position_, 0});
    // One segment needs two points; this also keeps the divisor n - 1 below from being zero.
    if (pts.size() < 2 || stroke_ <= 0) return;
    RenderCommand cmd;
    cmd.texture = texture_.get();
    cmd.globalZ = globalZOrder_;
    cmd.blend = blend_;
    const float half = stroke_ / 2;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 prev = pts[i == 0 ? 0 : i - 1].position;
        const Vec2 next = pts[i + 1 < n ? i + 1 : n - 1].position;
        // Inner points take their direction from both neighbours, which smooths the joints; the
        // two ends use their single neighbour.
        const Vec2 dir = (next - prev).normalized();
        const Vec2 normal(-dir.y * half, dir.x * half);
        // A point aged 0.5 s with a 2 s fade has life 0.75, so opacity 200 becomes 150.
        const float life = std::clamp(1 - pts[i].age / fade_, 0.0f, 1.0f);
        const Color4B c(displayedColor_, static_cast<std::uint8_t>(std::lround(displayedOpacity_ * life)));
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        cmd.vertices.push_back({parentTransform_.apply(pts[i].position + normal), c, {0, v}});
        cmd.vertices.push_back({parentTransform_.apply(pts[i].position - normal), c, {1, v}});
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Segment 1 joins vertices 2 and 3 to 4 and 5, as triangles 2,3,4 and 4,3,5.
        const auto a = static_cast<std::uint16_t>(2 * i);
        cmd.indices.insert(cmd.indices.end(), {a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2),
                                               static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 1),
                                               static_cast<std::uint16_t>(a + 3)});
    }
    renderer.add(std::move(cmd));
}

Node* MotionStreak::cloneSelf() const {
    // The recorded points are not handed over here.
    MotionStreak* m = MotionStreak::create(fade_, minSeg_, stroke_, realColor_, texture_.get());
    if (!m) return nullptr;
    copyPropertiesTo(m);
    m->blend_ = blend_;
    return m;
}

}  // namespace eng
