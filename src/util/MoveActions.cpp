/*
 * Turns a start, an end and a few shape parameters into the two control points of an engine Bezier
 * action.
 */
#include "util/MoveActions.h"

#include <cmath>

namespace larder {

eng::BezierTo* ParabolaTo(float duration, const eng::Vec2& start, const eng::Vec2& end, float height,
                          float angleDegrees) {
    // From x 0 to x 100 the control points lie at x 25 and x 50.
    const float x1 = start.x + (end.x - start.x) / 4;
    const float x2 = start.x + (end.x - start.x) / 2;
    const float tilt = std::cos(angleDegrees * eng::kPi / 180);
    eng::BezierConfig c;
    c.controlPoint1 = {x1, height + start.y + tilt * x1};
    c.controlPoint2 = {x2, height + start.y + tilt * x2};
    c.endPosition = end;
    return eng::BezierTo::create(duration, c);
}

eng::BezierTo* createBezierTo(float duration, const eng::Vec2& start, const eng::Vec2& end, const eng::Vec2& c1,
                              const eng::Vec2& c2) {
    const eng::Vec2 d = end - start;
    eng::BezierConfig c;
    // Start (10, 20), end (110, 60) and c1 (0.5, 1) give d = (100, 40) and a control point at (60,
    // 60).
    c.controlPoint1 = start + eng::Vec2(d.x * c1.x, d.y * c1.y);
    c.controlPoint2 = start + eng::Vec2(d.x * c2.x, d.y * c2.y);
    c.endPosition = end;
    return eng::BezierTo::create(duration, c);
}

}  // namespace larder
