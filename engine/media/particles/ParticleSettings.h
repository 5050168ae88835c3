#pragma once
// The emitter settings of a particle plist. Keys the reader does not know
// keep these defaults; values that would make the simulation meaningless
// (negative counts, counts beyond kMaxParticles, non-finite numbers) are
// refused by fromValueMap.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Renderer.h"
#include "engine/core/Value.h"

namespace eng {

struct ColorF {
    float r = 1, g = 1, b = 1, a = 1;
};

struct ParticleSettings {
    static constexpr int kMaxParticles = 10000;
    enum class Mode { Gravity = 0, Radius = 1 };

    int maxParticles = 0;
    float duration = -1;  // seconds; -1 emits for ever
    float life = 1, lifeVar = 0;
    Mode mode = Mode::Gravity;
    float angle = 90, angleVar = 0;  // degrees, counter-clockwise from +x
    Vec2 sourcePosVar;
    float startSize = 10, startSizeVar = 0;
    float endSize = -1;  // -1: keep the start size
    float endSizeVar = 0;
    ColorF startColor, startColorVar{0, 0, 0, 0};
    ColorF endColor, endColorVar{0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    // Radius mode.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = -1;  // -1: keep the start radius
    float endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    BlendMode blend = BlendMode::Alpha;
    std::string textureFileName;
    // Particles per second; by default what keeps maxParticles alive.
    float emissionRate = 0;

    // False with `error` set when the map holds values the emitter cannot use.
    static bool fromValueMap(const ValueMap& map, ParticleSettings* out, std::string* error);
};

}  // namespace eng
