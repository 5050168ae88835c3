#pragma once
// Shows part of a sprite as progress from 0 to 100 percent: a bar that grows
// from its midpoint along the axes its change rate selects, or a radial sweep
// round the midpoint starting at twelve o'clock, clockwise unless reversed.
// The midpoint is a fraction of the sprite (0..1 on each axis).
#include "engine/media/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type : std::uint8_t { RADIAL, BAR };

    // Null without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& m);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Bar only: 1 on an axis grows along it, 0 keeps that axis whole.
    void setBarChangeRate(const Vec2& r) { barChangeRate_ = r; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    // What is shown, in the sprite's unit square (0..1, y up): a bar's
    // rectangle, or a radial sweep's fan (the midpoint, then the outline).
    Rect visibleBar() const;
    std::vector<Vec2> visibleFan() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Node* cloneSelf() const override;
    // The sprite's quad at a point of its unit square.
    void mapPoint(const Vec2 (&c)[4], const Vec2 (&uv)[4], const Vec2& f, Vec2* pos, Vec2* texCoord) const;

    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace eng
