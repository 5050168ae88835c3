/*
 * Draws a part of a sprite that the timer holds and renders itself. The shape is worked out in the
 * sprite's unit square, by visibleBar as a rectangle or by visibleFan as a triangle fan. draw then
 * asks the sprite for its quad and uses mapPoint to carry those points to positions and texture
 * coordinates together. Percentage and midpoint are clamped when set, and the shape code relies on
 * that.
 */
#include "engine/media/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createAndInit<ProgressTimer>(sprite); }

bool ProgressTimer::init(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

// Null keeps the current sprite. The content size is taken at this moment, so a later change to
// the sprite's size needs another call.
void ProgressTimer::setSprite(Sprite* sprite) {
    if (!sprite) return;
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
}

void ProgressTimer::setPercentage(float percent) {
    // NaN reads as nothing shown.
    percentage_ = percent > 0 ? std::min(percent, 100.0f) : 0.0f;
}

void ProgressTimer::setMidpoint(const Vec2& m) {
    midpoint_ = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)};
}

Rect ProgressTimer::visibleBar() const {
    const float alpha = percentage_ / 100;
    float lo[2], hi[2];
    const float mid[2] = {midpoint_.x, midpoint_.y};
    // The setter stores the rates as given, so they are limited to 0..1 here, which keeps the
    // extent within 0..1 too.
    const float rate[2] = {std::clamp(barChangeRate_.x, 0.0f, 1.0f), std::clamp(barChangeRate_.y, 0.0f, 1.0f)};
    for (int a = 0; a < 2; ++a) {
        // The shown extent on this axis, centred on the midpoint, pushed back
        // inside the sprite where it would stick out.
        const float extent = (1 - rate[a]) + alpha * rate[a];
        lo[a] = mid[a] - extent / 2;
        hi[a] = mid[a] + extent / 2;
        // At 50 percent with midpoint 0 and rate 1, the range -0.25..0.25 shifts to 0..0.5, so the
        // bar grows from the low edge. Midpoint 1 gives 0.5..1 by the next test.
        if (lo[a] < 0) {
            hi[a] -= lo[a];
            lo[a] = 0;
        }
        if (hi[a] > 1) {
            lo[a] -= hi[a] - 1;
            hi[a] = 1;
        }
        lo[a] = std::max(lo[a], 0.0f);
    }
    return Rect(lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]);
}

// At 25 percent, clockwise from the centre, the fan is (0.5,0.5), (0.5,1), (1,1), (1,0.5). Nothing
// shown gives an empty fan.
std::vector<Vec2> ProgressTimer::visibleFan() const {
    std::vector<Vec2> fan;
    if (percentage_ <= 0) return fan;
    const Vec2 m = midpoint_;
    const float sweep = 2 * kPi * percentage_ / 100;
    const float sign = reverse_ ? -1.0f : 1.0f;
    // Heading measured from up, in the sweep's direction.
    auto heading = [&](const Vec2& p) {
        // Passing x before y makes up the zero heading, and a positive sign makes right a quarter
        // turn. Negative results are moved into 0..2 pi so that headings sort in sweep order.
        float a = std::atan2(sign * (p.x - m.x), p.y - m.y);
        if (a < 0) a += 2 * kPi;
        return a;
    };
    // Where the ray from the midpoint at a heading leaves the unit square.
    auto edgePoint = [&](float a) {
        const Vec2 d(sign * std::sin(a), std::cos(a));
        // The nearest side in the ray's direction wins. Components close to zero are skipped,
        // since such a ray runs alongside those sides and the division would blow up.
        float t = 1e9f;
        if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
        return Vec2(std::clamp(m.x + d.x * t, 0.0f, 1.0f), std::clamp(m.y + d.y * t, 0.0f, 1.0f));
    };
    struct Corner {
        float a;
        Vec2 p;
    };
    std::vector<Corner> corners;
    for (const Vec2& c : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        // A corner that is the midpoint itself has no heading.
        if (c == m) continue;
        const float a = heading(c);
        // Strict bounds leave out corners at the very start or end of the sweep, which edgePoint
        // supplies already.
        if (a > 0 && a < sweep) corners.push_back({a, c});
    }
    std::sort(corners.begin(), corners.end(), [](const Corner& x, const Corner& y) { return x.a < y.a; });
    fan.push_back(m);
    fan.push_back(edgePoint(0));
    for (const Corner& c : corners) fan.push_back(c.p);
    fan.push_back(edgePoint(std::min(sweep, 2 * kPi)));
    return fan;
}

// Bilinear: along the bottom and top edges by f.x, then between them by f.y. The corners come as
// bottom left, bottom right, top left, top right. Flips and rotation carry over because the
// sprite's texture coordinates already include them.
void ProgressTimer::mapPoint(const Vec2 (&c)[4], const Vec2 (&uv)[4], const Vec2& f, Vec2* pos, Vec2* tc) const {
    const Vec2 pb = c[0] + (c[1] - c[0]) * f.x, pt = c[2] + (c[3] - c[2]) * f.x;
    *pos = pb + (pt - pb) * f.y;
    const Vec2 ub = uv[0] + (uv[1] - uv[0]) * f.x, ut = uv[2] + (uv[3] - uv[2]) * f.x;
    *tc = ub + (ut - ub) * f.y;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& t) {
    if (!sprite_ || percentage_ <= 0) return;
    Vec2 c[4], uv[4];
    if (!sprite_->localQuad(c, uv)) return;
    // The sprite is drawn in this node's space with this node's colour.
    const Color4B color(Color3B(static_cast<std::uint8_t>(sprite_->getColor().r * displayedColor_.r / 255),
                                static_cast<std::uint8_t>(sprite_->getColor().g * displayedColor_.g / 255),
                                static_cast<std::uint8_t>(sprite_->getColor().b * displayedColor_.b / 255)),
                        static_cast<std::uint8_t>(sprite_->getOpacity() * displayedOpacity_ / 255));
    RenderCommand cmd;
    cmd.texture = sprite_->getTexture();
    cmd.globalZ = globalZOrder_;
    cmd.blend = sprite_->getBlendMode();
    cmd.grey = sprite_->isGrey();
    auto add = [&](const Vec2& f) {
        Vec2 p, tc;
        mapPoint(c, uv, f, &p, &tc);
        cmd.vertices.push_back({t.apply(p), color, tc});
    };
    if (type_ == Type::BAR) {
        const Rect r = visibleBar();
        add({r.getMinX(), r.getMinY()});
        add({r.getMaxX(), r.getMinY()});
        add({r.getMinX(), r.getMaxY()});
        add({r.getMaxX(), r.getMaxY()});
        cmd.indices = {0, 1, 2, 2, 1, 3};
    } else {
        const std::vector<Vec2> fan = visibleFan();
        for (const Vec2& f : fan) add(f);
        // The midpoint is vertex 0 and is shared by the triangles; a fan of four points gives
        // 0,1,2 and 0,2,3.
        for (std::size_t i = 1; i + 1 < fan.size(); ++i)
            cmd.indices.insert(cmd.indices.end(),
                               {0, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)});
    }
    renderer.add(std::move(cmd));
}

Node* ProgressTimer::cloneSelf() const {
    // The sprite is cloned too, so the copy does not share it with this timer. A failed cast gives
    // null, which create refuses.
    auto* s = dynamic_cast<Sprite*>(sprite_->clone());
    ProgressTimer* p = ProgressTimer::create(s);
    if (!p) return nullptr;
    copyPropertiesTo(p);
    p->type_ = type_;
    p->percentage_ = percentage_;
    p->midpoint_ = midpoint_;
    p->barChangeRate_ = barChangeRate_;
    p->reverse_ = reverse_;
    return p;
}

}  // namespace eng
