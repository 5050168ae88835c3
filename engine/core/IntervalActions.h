/*
 * Declares actions that move, scale, fade, turn, tint, jump or blink a node over a set duration.
 * Settings come in through create(); a starting value is not among them, so the property-changing
 * classes keep it in separate fields and take it from the target in startWithTarget(), which has
 * to run before update(). MoveTo, BezierTo and JumpTo derive from their "By" forms and inherit
 * update(), adding just a stored goal, while the scale and spline pairs derive the other way
 * round. clone() hands the stored settings back to create(), so no starting state is carried over.
 */
#pragma once
// Actions that change a node over a duration. "To" actions end at a value,
// "By" actions add to the value the node had when they started.
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace eng {

// Overrides neither startWithTarget() nor update(), so it adds no change to the node and serves to
// take up time.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override { return create(duration_); }
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(duration_, delta_); }

protected:
    // delta_ is known from create(), but start_ depends on the target and means nothing until the
    // action has been started.
    Vec2 delta_, start_;
};

// Since update() is inherited, startWithTarget() has to express the goal as delta_: for a node at
// (10, 0) and an end of (30, 5) that is (20, 5).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override { return create(duration_, end_); }

private:
    // Kept apart from delta_, which depends on where the node starts. clone() passes this value,
    // so a copy heads for the same place from elsewhere.
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s) { return create(duration, s, s); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(duration_, endX_, endY_); }

protected:
    // The defaults describe no change: scale 1 to scale 1 with a delta of 0. ScaleBy shares these
    // fields.
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the starting scale.
class ScaleBy : public ScaleTo {
public:
    // Needed although ScaleTo has the same overload: a create() declared here hides the inherited
    // ones, so without this line ScaleBy::create(d, s) would not compile.
    static ScaleBy* create(float duration, float s) { return create(duration, s, s); }
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override { return create(duration_, endX_, endY_); }
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(duration_, to_); }

protected:
    std::uint8_t from_ = 255, to_ = 255;
};

// The fade itself runs through FadeTo's startWithTarget() and update(). clone() is overridden so
// that a copy is a FadeIn and not a plain FadeTo.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override { return create(duration_); }
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(duration_); }
};

// Turns the shortest way to an angle (degrees, clockwise).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(duration_, end_); }

private:
    // The shortest turn depends on the starting angle: from 350 to 10 degrees it is +20, not -340.
    // So end_ is kept as well, and clone() passes it rather than delta_.
    float start_ = 0, end_ = 0, delta_ = 0;
};

// Stores the turn itself, not a goal, so there is no shortest way to choose and no end angle to
// keep.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(duration_, delta_); }

private:
    float start_ = 0, delta_ = 0;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override { return create(duration_, to_.r, to_.g, to_.b); }

private:
    Color3B from_, to_;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int dr, int dg, int db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override { return create(duration_, dr_, dg_, db_); }

private:
    // Signed and wider than a colour channel, because a change may be negative: std::uint8_t could
    // not hold -40.
    int dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

// A cubic Bezier curve from the start through two control points to an end.
struct BezierConfig {
    // The struct does not say which space its points are in; that depends on whether BezierBy or
    // BezierTo receives it.
    Vec2 controlPoint1, controlPoint2, endPosition;
};

// Control points and end relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override { return create(duration_, config_); }

protected:
    BezierConfig config_;
    Vec2 start_;
};

// Control points and end in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override { return create(duration_, absolute_); }

private:
    // The inherited update() works with relative points, so the originals stay here: from a start
    // of (10, 10), an end at (50, 10) is (40, 0) relative. Cloning from these keeps the copy
    // independent of this action's start.
    BezierConfig absolute_;
};

// A cardinal spline through points; tension 0 is loose, 1 is straight lines.
class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, const std::vector<Vec2>& points, float tension);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    CardinalSplineTo* clone() const override { return create(duration_, points_, tension_); }
    const std::vector<Vec2>& getPoints() const { return points_; }

protected:
    Vec2 pointAt(float t) const;
    // Shift for the whole curve. It is zero here as the points are absolute; CardinalSplineBy
    // returns its start instead, which lets both classes share one update().
    virtual Vec2 offset() const { return {}; }
    std::vector<Vec2> points_;
    float tension_ = 0;
};

// The points are relative to the start position.
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, const std::vector<Vec2>& points, float tension);
    void startWithTarget(Node* target) override;
    CardinalSplineBy* clone() const override { return create(duration_, points_, tension_); }

protected:
    Vec2 offset() const override { return start_; }

private:
    Vec2 start_;
};

// Has no clone() of its own, so cloning gives a CardinalSplineTo with the same points and tension.
// Code must not expect the copy to be a CatmullRomTo.
class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, const std::vector<Vec2>& points);
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override { return create(duration_, delta_, height_, jumps_); }

protected:
    Vec2 start_, delta_;
    float height_ = 0;
    int jumps_ = 1;
};

// Follows the pattern of MoveTo: update() is inherited, so the goal in end_ has to be turned into
// delta_ at the start.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override { return create(duration_, end_, height_, jumps_); }

private:
    Vec2 end_;
};

// Blinks `times` times by toggling visibility; visibility is restored at stop.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override { return create(duration_, times_); }

private:
    int times_ = 1;
    // The visibility found at the start, needed because a blink can end in a hidden phase and the
    // node may have been hidden to begin with.
    bool originalVisible_ = true;
};

}  // namespace eng
