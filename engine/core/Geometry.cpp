/*
 * Defines the shared geometry and colour constants, and computes sine and cosine with exact
 * results at quarter turns. The constants live here because a struct is still incomplete inside
 * its own body and can't hold a member of its own type there.
 */
#include "engine/core/Geometry.h"

#include <cmath>

namespace eng {
const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Vec2 Vec2::ANCHOR_TOP_LEFT{0, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const AffineTransform AffineTransform::IDENTITY{};

void sinCosDegrees(float degrees, float* sine, float* cosine) {
    // fmod keeps the sign, so negatives are shifted into range: -90 becomes 270 and gives sine -1,
    // cosine 0. Whole turns collapse too: 450 becomes 90.
    double turn = std::fmod(static_cast<double>(degrees), 360.0);
    if (turn < 0) turn += 360.0;
    float s = 0, c = 0;
    if (turn == 0) {
        c = 1;
    } else if (turn == 90) {
        s = 1;
    } else if (turn == 180) {
        c = -1;
    } else if (turn == 270) {
        s = -1;
    } else {
        const double r = turn * 3.14159265358979323846 / 180.0;
        s = static_cast<float>(std::sin(r));
        c = static_cast<float>(std::cos(r));
    }
    // Either output may be null when the caller needs only one.
    if (sine) *sine = s;
    if (cosine) *cosine = c;
}
}  // namespace eng
