/*
 * Changes a node's position, scale, rotation, colour, opacity or visibility over a span of time.
 * For most actions startWithTarget records the node's current value and update(t) writes a value
 * worked out from that start, with t the progress from 0 to 1. Starting must therefore come before
 * updating. Since frames don't build on each other, rounding errors don't add up, but two actions
 * on the same property overwrite one another. Absolute variants turn their goal into a difference
 * once the start is known.
 */
#include "engine/core/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace eng {

namespace {
template <class T>
T* make(float duration) {
    T* a = new T();
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}
// The subtraction is done in int, so falling values work: 200 to 100 at t 0.25 gives 175. The
// clamp holds results within a byte when t runs outside 0 to 1; without it 0 to 255 at t 1.1 would
// wrap.
std::uint8_t lerp8(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(a + (b - a) * t), 0L, 255L));
}
// Cubic Bezier with weights that sum to 1: t 0 gives a, t 1 gives d, and at t 0.5 the weights are
// 1/8, 3/8, 3/8 and 1/8.
float bezier(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

DelayTime* DelayTime::create(float duration) { return make<DelayTime>(duration); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = make<MoveBy>(duration);
    a->delta_ = delta;
    return a;
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The position is read at the start and not in create, so an action that runs after another
    // begins where that one left the node.
    start_ = target->getPosition();
}
void MoveBy::update(float t) { target_->setPosition(start_ + delta_ * t); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = make<MoveTo>(duration);
    a->end_ = position;
    return a;
}
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_, so the base call has to come first. From x 10 to x 30 the difference is 20,
    // and t 0.5 puts the node at 20.
    delta_ = end_ - start_;
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = make<ScaleTo>(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return a;
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}
void ScaleTo::update(float t) {
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

// Here endX_ and endY_ hold factors, not final scales.
ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = make<ScaleBy>(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return a;
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // A scale of 2 with factor 1.5 gives a difference of 1 and ends at 3. A scale of 0 stays 0
    // whatever the factor.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* a = make<FadeTo>(duration);
    a->to_ = opacity;
    return a;
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins at the node's present opacity, so a node already at the goal shows no
    // change.
    from_ = target->getOpacity();
}
void FadeTo::update(float t) { target_->setOpacity(lerp8(from_, to_, t)); }

FadeIn* FadeIn::create(float duration) {
    auto* a = make<FadeIn>(duration);
    a->to_ = 255;
    return a;
}

FadeOut* FadeOut::create(float duration) {
    auto* a = make<FadeOut>(duration);
    a->to_ = 0;
    return a;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = make<RotateTo>(duration);
    a->end_ = degrees;
    return a;
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops whole turns the node has gathered, keeping the sign, so that they are not unwound on
    // the way.
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = end_ - start_;
    // Picks the shorter way round: from 350 to 10 the difference is -340, which becomes 20, and
    // the node ends at 370, the same direction as 10. A difference of exactly 180 is left as it
    // is.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}
void RotateTo::update(float t) { target_->setRotation(start_ + delta_ * t); }

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = make<RotateBy>(duration);
    // The angle is not reduced, so 720 makes two full turns.
    a->delta_ = degrees;
    return a;
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) { target_->setRotation(start_ + delta_ * t); }

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto* a = make<TintTo>(duration);
    a->to_ = {r, g, b};
    return a;
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}
void TintTo::update(float t) {
    target_->setColor({lerp8(from_.r, to_.r, t), lerp8(from_.g, to_.g, t), lerp8(from_.b, to_.b, t)});
}

// The changes are plain ints so that they can be negative and darken a channel.
TintBy* TintBy::create(float duration, int dr, int dg, int db) {
    auto* a = make<TintBy>(duration);
    a->dr_ = dr;
    a->dg_ = dg;
    a->db_ = db;
    return a;
}
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}
void TintBy::update(float t) {
    auto ch = [t](std::uint8_t from, int d) {
        // Each channel is clamped on its own: 200 with a change of 100 is 250 at t 0.5 and stays
        // at 255 from then on. The clamped value isn't stored, so the next frame still starts from
        // from_.
        return static_cast<std::uint8_t>(std::clamp(std::lround(from + d * t), 0L, 255L));
    };
    target_->setColor({ch(from_.r, dr_), ch(from_.g, dg_), ch(from_.b, db_)});
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = make<BezierBy>(duration);
    a->config_ = config;
    return a;
}
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void BezierBy::update(float t) {
    const BezierConfig& c = config_;
    // The curve is computed as an offset that begins at 0, so the control points and the end are
    // relative to where the node stood.
    Vec2 p{bezier(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
           bezier(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t)};
    target_->setPosition(start_ + p);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = make<BezierTo>(duration);
    a->absolute_ = config;
    return a;
}
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // The given points stay in absolute_ and the relative ones are derived again at each start, so
    // a second run from another position still reaches the same end.
    config_ = {absolute_.controlPoint1 - start_, absolute_.controlPoint2 - start_, absolute_.endPosition - start_};
}

CardinalSplineTo* CardinalSplineTo::create(float duration, const std::vector<Vec2>& points, float tension) {
    // A spline needs at least one point. Callers get null for an empty list and must check before
    // using the result.
    if (points.empty()) return nullptr;
    auto* a = make<CardinalSplineTo>(duration);
    a->points_ = points;
    a->tension_ = tension;
    return a;
}
void CardinalSplineTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

// Splits the time evenly among the n - 1 stretches between points, however long each is, then
// blends the four points around the current stretch. With 5 points and t 0.6, delta is 0.25, seg
// is 2 and lt is 0.4.
Vec2 CardinalSplineTo::pointAt(float t) const {
    const std::size_t n = points_.size();
    // One point has no stretch to divide the time by, so the node is simply placed there.
    if (n == 1) return points_[0];
    std::size_t seg;
    float lt;
    // Handled apart so that the end is exact: with lt at 1 the weights are 0, 0, 1 and 0, which is
    // the last point.
    if (t >= 1.0f) {
        seg = n - 2;
        lt = 1.0f;
    } else {
        const float delta = 1.0f / static_cast<float>(n - 1);
        // Negative t is raised to 0 because converting a negative float to an unsigned type is
        // undefined. The upper bound keeps seg valid when the division rounds up just below t 1.
        seg = std::min(static_cast<std::size_t>(std::max(t, 0.0f) / delta), n - 2);
        lt = (t - delta * static_cast<float>(seg)) / delta;
    }
    // Indexes past either end repeat the end point. They are signed because the first stretch asks
    // for index -1.
    auto at = [&](std::ptrdiff_t i) {
        return points_[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1))];
    };
    const auto s = static_cast<std::ptrdiff_t>(seg);
    const Vec2 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
    // Hermite basis with tangents scaled by (1 - tension) / 2.
    const float k = (1 - tension_) / 2;
    // The four weights sum to 1, so shifting every point shifts the curve equally. At tension 1, k
    // is 0 and the node moves along straight lines between the points.
    const float t2 = lt * lt, t3 = t2 * lt;
    const float b1 = k * (-t3 + 2 * t2 - lt);
    const float b2 = k * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = k * (t3 - 2 * t2 + lt) + (-2 * t3 + 3 * t2);
    const float b4 = k * (t3 - t2);
    return p0 * b1 + p1 * b2 + p2 * b3 + p3 * b4;
}

void CardinalSplineTo::update(float t) { target_->setPosition(offset() + pointAt(t)); }

CardinalSplineBy* CardinalSplineBy::create(float duration, const std::vector<Vec2>& points, float tension) {
    if (points.empty()) return nullptr;
    auto* a = make<CardinalSplineBy>(duration);
    a->points_ = points;
    a->tension_ = tension;
    return a;
}
void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    start_ = target->getPosition();
}

CatmullRomTo* CatmullRomTo::create(float duration, const std::vector<Vec2>& points) {
    if (points.empty()) return nullptr;
    auto* a = make<CatmullRomTo>(duration);
    a->points_ = points;
    a->tension_ = 0.5f;
    return a;
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = make<JumpBy>(duration);
    a->delta_ = delta;
    a->height_ = height;
    // At least one jump, so that a count of 0 or less still gives an arc.
    a->jumps_ = std::max(1, jumps);
    return a;
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void JumpBy::update(float t) {
    // frac is the progress within the current jump. With 2 jumps, t 0.25 gives 0.5, the top of the
    // first arc.
    const float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // A parabola that is 0 at both ends of a jump and reaches height_ in the middle. At t 1 frac
    // wraps to 0, so the node lands exactly on start_ + delta_.
    const float y = height_ * 4 * frac * (1 - frac);
    target_->setPosition(start_ + Vec2(delta_.x * t, delta_.y * t + y));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = make<JumpTo>(duration);
    a->end_ = position;
    a->height_ = height;
    a->jumps_ = std::max(1, jumps);
    return a;
}
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

Blink* Blink::create(float duration, int times) {
    auto* a = make<Blink>(duration);
    // The lower bound keeps the division by times_ in update away from zero.
    a->times_ = std::max(1, times);
    return a;
}
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
void Blink::update(float t) {
    // The end restores the visibility found at the start, so a node that was hidden before
    // blinking is hidden again.
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    const float slice = 1.0f / static_cast<float>(times_);
    // Each slice is hidden first and visible after: with 2 blinks a slice is 0.5, so the node is
    // hidden up to t 0.25 and shown until 0.5.
    target_->setVisible(std::fmod(t, slice) > slice / 2);
}
void Blink::stop() {
    // Stopping midway could otherwise leave the node hidden. This runs before the base stop, while
    // target_ is still at hand, and the check covers a stop without a target.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

}  // namespace eng
