/*
 * Pure curve formulas without state; the in-out forms double t and join two halves at 0.5.
 */
#include "engine/core/Easing.h"

#include <cmath>

#include "engine/core/Geometry.h"

namespace eng::easing {

namespace {
// Sets how far the back curves overshoot: backIn dips to about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;
// Larger because backInOut halves its result; the dip stays about 0.1.
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

float sineIn(float t) { return 1 - std::cos(t * kPi / 2); }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

// The formula misses 0 slightly at the start, hence the test; at 1 it gives 0.999.
float exponentialIn(float t) { return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f; }
float exponentialOut(float t) { return t == 1 ? 1 : -std::pow(2.0f, -10 * t) + 1; }
float exponentialInOut(float t) {
    if (t == 0 || t == 1) return t;
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 10 * (t * 2 - 1));
    return 0.5f * (-std::pow(2.0f, -10 * (t * 2 - 1)) + 2);
}

float backIn(float t) { return t * t * ((kBack + 1) * t - kBack); }
// backIn mirrored: 1 - backIn(1 - t).
float backOut(float t) {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}
float backInOut(float t) {
    t *= 2;
    if (t < 1) return (t * t * ((kBackInOut + 1) * t - kBackInOut)) / 2;
    t -= 2;
    return (t * t * ((kBackInOut + 1) * t + kBackInOut)) / 2 + 1;
}

float quadIn(float t) { return t * t; }
float quadOut(float t) { return -t * (t - 2); }
float quadInOut(float t) {
    t *= 2;
    if (t < 1) return t * t / 2;
    t -= 1;
    return -0.5f * (t * (t - 2) - 1);
}

float rateIn(float t, float rate) { return std::pow(t, rate); }
// The inverse of rateIn: rate 2 turns 0.25 into 0.5.
float rateOut(float t, float rate) { return std::pow(t, 1 / rate); }
float rateInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1 - 0.5f * std::pow(2 - t, rate);
}

}  // namespace eng::easing
