#pragma once
// A particle emitter and its simulation. While active it emits at its rate
// for `duration` seconds (or for ever), each particle living its lifespan
// and moving by gravity (speed, gravity, radial and tangential acceleration)
// or radius (spiralling from a start to an end radius) rules, fading from
// the start to the finish colour and size. Every random draw comes from the
// director's random source, so a seed gives the same particles every run.
// The system advances in update(dt), which the scheduler calls each frame
// while it is in the running scene.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/media/particles/ParticleSettings.h"

namespace eng {

class ParticleSystem : public Node {
public:
    // Where particles live once emitted: Free leaves them behind in the
    // world when the emitter moves, Relative moves them with the emitter's
    // parent, Grouped moves them with the emitter itself.
    enum class PositionType { Free, Relative, Grouped };

    struct Particle {
        Vec2 pos;        // offset from the emission origin
        Vec2 startPos;   // the origin: world (Free) or parent space (Relative)
        ColorF color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    bool initWithSettings(const ParticleSettings& settings);

    const ParticleSettings& getSettings() const { return settings_; }
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    int getTotalParticles() const { return settings_.maxParticles; }
    const std::vector<Particle>& getParticles() const { return particles_; }
    float getDuration() const { return settings_.duration; }
    void setDuration(float d) { settings_.duration = d; }
    float getEmissionRate() const { return settings_.emissionRate; }
    void setEmissionRate(float r) { settings_.emissionRate = r; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setAutoRemoveOnFinish(bool v) { autoRemoveOnFinish_ = v; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    BlendMode getBlendMode() const { return settings_.blend; }

    // Kills every particle and emits again from the start.
    void resetSystem();
    // Emits no more; living particles play out.
    void stopSystem();
    bool isFull() const { return getParticleCount() >= settings_.maxParticles; }

    void update(float dt) override;
    void onEnter() override;

    // A particle's centre in the emitter's own space, given the emitter's
    // node-to-world transform (Free particles stay where they were born).
    Vec2 particlePositionInNode(const Particle& p, const AffineTransform& nodeToWorld) const;

protected:
    ParticleSystem() = default;
    friend class ParticleSystemQuad;
    void addParticle();
    void copySystemTo(ParticleSystem* other) const;

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    PositionType positionType_ = PositionType::Free;
    bool autoRemoveOnFinish_ = false;
};

}  // namespace eng
