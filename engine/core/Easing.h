#pragma once
// Easing curves: progress 0..1 in, eased progress out (back curves overshoot).
namespace eng::easing {

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);
// t^rate and its mirror.
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);

}  // namespace eng::easing
