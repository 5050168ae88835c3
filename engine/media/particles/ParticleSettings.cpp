/*
 * Turns a particle system's key/value map into a ParticleSettings. Values are first read into a
 * local copy, with absent numeric keys taking defaults and the first bad number remembered instead
 * of stopping the read. The checks come afterwards, and the caller's output is assigned only once
 * they have all passed, so a refused map leaves it untouched. The caller may pass a null error
 * pointer, but the output pointer must be valid.
 */
#include "engine/media/particles/ParticleSettings.h"

#include <cmath>

#include <fmt/format.h>

namespace eng {

namespace {

// The blend factors designers' tools write (GL enums) to our modes.
BlendMode blendFrom(int src, int dst) {
    constexpr int kOne = 1, kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303;
    // Destination is tested first, so a destination of 1 gives Additive whatever the source is.
    if (dst == kOne) return BlendMode::Additive;
    if (src == kOne && dst == kOneMinusSrcAlpha) return BlendMode::Premultiplied;
    (void)kSrcAlpha;
    // Also the fallback for any pair not matched above, so unfamiliar factors are not refused.
    return BlendMode::Alpha;
}

}  // namespace

bool ParticleSettings::fromValueMap(const ValueMap& map, ParticleSettings* out, std::string* error) {
    ParticleSettings s;
    std::string bad;
    // An absent key quietly yields the fallback, while a present but non-finite one also records
    // its name in `bad`, which refuses the whole map later.
    auto num = [&](const char* key, float fallback) {
        const Value& v = valueAt(map, key);
        if (v.isNull()) return fallback;
        float f = v.asFloat(NAN);
        if (!std::isfinite(f)) {
            if (bad.empty()) bad = key;
            return fallback;
        }
        return f;
    };
    // Builds four keys from the prefix, so "startColor" reads "startColorRed" through
    // "startColorAlpha"; each channel falls back separately.
    auto color = [&](const char* prefix, ColorF fallback) {
        std::string p(prefix);
        return ColorF{num((p + "Red").c_str(), fallback.r), num((p + "Green").c_str(), fallback.g),
                      num((p + "Blue").c_str(), fallback.b), num((p + "Alpha").c_str(), fallback.a)};
    };
    float maxParticles = num("maxParticles", 0);
    s.duration = num("duration", -1);
    s.life = num("particleLifespan", 1);
    s.lifeVar = num("particleLifespanVariance", 0);
    int mode = static_cast<int>(num("emitterType", 0));
    s.angle = num("angle", 90);
    s.angleVar = num("angleVariance", 0);
    s.sourcePosVar = Vec2(num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0));
    s.startSize = num("startParticleSize", 10);
    s.startSizeVar = num("startParticleSizeVariance", 0);
    s.endSize = num("finishParticleSize", -1);
    s.endSizeVar = num("finishParticleSizeVariance", 0);
    s.startColor = color("startColor", ColorF{});
    s.startColorVar = color("startColorVariance", ColorF{0, 0, 0, 0});
    s.endColor = color("finishColor", ColorF{});
    s.endColorVar = color("finishColorVariance", ColorF{0, 0, 0, 0});
    s.startSpin = num("rotationStart", 0);
    s.startSpinVar = num("rotationStartVariance", 0);
    s.endSpin = num("rotationEnd", 0);
    s.endSpinVar = num("rotationEndVariance", 0);
    s.gravity = Vec2(num("gravityx", 0), num("gravityy", 0));
    s.speed = num("speed", 0);
    s.speedVar = num("speedVariance", 0);
    s.radialAccel = num("radialAcceleration", 0);
    s.radialAccelVar = num("radialAccelVariance", 0);
    s.tangentialAccel = num("tangentialAcceleration", 0);
    s.tangentialAccelVar = num("tangentialAccelVariance", 0);
    // The larger-named radius is the start and minRadius the end: maxRadius 100 with minRadius 0
    // gives startRadius 100 and endRadius 0.
    s.startRadius = num("maxRadius", 0);
    s.startRadiusVar = num("maxRadiusVariance", 0);
    s.endRadius = num("minRadius", 0);
    s.endRadiusVar = num("minRadiusVariance", 0);
    s.rotatePerSecond = num("rotatePerSecond", 0);
    s.rotatePerSecondVar = num("rotatePerSecondVariance", 0);
    s.blend = blendFrom(static_cast<int>(num("blendFuncSource", 0x0302)),
                        static_cast<int>(num("blendFuncDestination", 0x0303)));
    s.textureFileName = valueAt(map, "textureFileName").asString();
    s.emissionRate = num("emissionRate", 0);

    auto refuse = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Comes before the range checks, since a bad number has already been replaced by its fallback
    // and could pass them.
    if (!bad.empty()) return refuse(fmt::format("\"{}\" is not a finite number", bad));
    if (maxParticles < 0 || maxParticles > kMaxParticles)
        return refuse(fmt::format("maxParticles {} outside 0..{}", maxParticles, kMaxParticles));
    if (mode != 0 && mode != 1) return refuse(fmt::format("unknown emitterType {}", mode));
    if (s.life < 0 || s.lifeVar < 0) return refuse("negative particle lifespan");
    // Narrowed only after the range check; a fraction is dropped, so 10.7 becomes 10.
    s.maxParticles = static_cast<int>(maxParticles);
    s.mode = static_cast<Mode>(mode);
    // Without a positive rate, one is derived that emits maxParticles over one mean lifespan: 100
    // particles living 2 give 50. The life test avoids dividing by zero.
    if (s.emissionRate <= 0 && s.life > 0) s.emissionRate = static_cast<float>(s.maxParticles) / s.life;
    *out = std::move(s);
    return true;
}

}  // namespace eng
