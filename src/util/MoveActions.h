#pragma once
// Two movements built on the engine's cubic Bezier: a parabola-like jump
// and a path whose control points are given relative to the way travelled.
#include "engine/core/IntervalActions.h"

namespace larder {

// A jump from `start` to `end`: control points above the quarter and the half
// of the way, raised by `height` and tilted by `angleDegrees`.
eng::BezierTo* ParabolaTo(float duration, const eng::Vec2& start, const eng::Vec2& end, float height,
                          float angleDegrees);

// A Bezier path to `end` whose control points are start + (end - start)
// scaled component-wise by c1 and by c2: (0.5, 1) is half-way across and at
// the end's height.
eng::BezierTo* createBezierTo(float duration, const eng::Vec2& start, const eng::Vec2& end, const eng::Vec2& c1,
                              const eng::Vec2& c2);

}  // namespace larder
