/*
 * Emits, ages and moves particles as plain data and leaves drawing to a subclass. Each update
 * first turns elapsed time into new particles through addParticle, then steps the whole vector and
 * squeezes out the dead. addParticle works out a start value and a per-second delta for colour,
 * size and spin, so that a later step needs little more than additions. settings_ must be in place
 * before the first update, since emission, the movement rules and the capacity are read from it.
 */
#include "engine/media/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/RandomSource.h"

namespace eng {

namespace {
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

// maxParticles must not be negative: the cast would turn -1 into a huge size for reserve.
// Reserving once lets update add particles up to the limit without reallocating.
bool ParticleSystem::initWithSettings(const ParticleSettings& settings) {
    if (!Node::init()) return false;
    settings_ = settings;
    particles_.reserve(static_cast<std::size_t>(settings_.maxParticles));
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    scheduleUpdate();
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A system that was taken out and put back keeps its schedule.
    scheduleUpdate();
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = settings_.duration;
    emitCounter_ = 0;
}

// The number and order of the random draws are part of the result: adding or skipping one changes
// what later particles get from the same seed. There is no capacity check here; update asks isFull
// before each call.
void ParticleSystem::addParticle() {
    RandomSource& rnd = *Director::getInstance()->getRandom();
    const ParticleSettings& s = settings_;
    Particle p;
    p.timeToLive = std::max(0.0f, s.life + s.lifeVar * rnd.randomMinus1To1());
    p.pos = Vec2(s.sourcePosVar.x * rnd.randomMinus1To1(), s.sourcePosVar.y * rnd.randomMinus1To1());
    // Both ends are clamped before the difference is taken, so the fade ends inside 0..1. From 1
    // to 0 over 2 seconds the delta is -0.5 per second; a zero lifetime gives 0 instead of a
    // division by zero.
    auto channel = [&](float start, float startVar, float end, float endVar, float* value, float* delta) {
        float a = clamp01(start + startVar * rnd.randomMinus1To1());
        float b = clamp01(end + endVar * rnd.randomMinus1To1());
        *value = a;
        *delta = p.timeToLive > 0 ? (b - a) / p.timeToLive : 0;
    };
    channel(s.startColor.r, s.startColorVar.r, s.endColor.r, s.endColorVar.r, &p.color.r, &p.deltaColor.r);
    channel(s.startColor.g, s.startColorVar.g, s.endColor.g, s.endColorVar.g, &p.color.g, &p.deltaColor.g);
    channel(s.startColor.b, s.startColorVar.b, s.endColor.b, s.endColorVar.b, &p.color.b, &p.deltaColor.b);
    channel(s.startColor.a, s.startColorVar.a, s.endColor.a, s.endColorVar.a, &p.color.a, &p.deltaColor.a);

    float startSize = std::max(0.0f, s.startSize + s.startSizeVar * rnd.randomMinus1To1());
    p.size = startSize;
    if (s.endSize >= 0 && p.timeToLive > 0) {
        float endSize = std::max(0.0f, s.endSize + s.endSizeVar * rnd.randomMinus1To1());
        p.deltaSize = (endSize - startSize) / p.timeToLive;
    }
    float startSpin = s.startSpin + s.startSpinVar * rnd.randomMinus1To1();
    float endSpin = s.endSpin + s.endSpinVar * rnd.randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = p.timeToLive > 0 ? (endSpin - startSpin) / p.timeToLive : 0;

    // Grouped needs no birth point, as its particles follow the emitter.
    if (positionType_ == PositionType::Free) p.startPos = convertToWorldSpace(getAnchorPointInPoints());
    else if (positionType_ == PositionType::Relative) p.startPos = getPosition();

    float a = degreesToRadians(s.angle + s.angleVar * rnd.randomMinus1To1());
    if (s.mode == ParticleSettings::Mode::Gravity) {
        float speed = s.speed + s.speedVar * rnd.randomMinus1To1();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = s.radialAccel + s.radialAccelVar * rnd.randomMinus1To1();
        p.tangentialAccel = s.tangentialAccel + s.tangentialAccelVar * rnd.randomMinus1To1();
    } else {
        float startRadius = s.startRadius + s.startRadiusVar * rnd.randomMinus1To1();
        float endRadius = s.endRadius >= 0 ? s.endRadius + s.endRadiusVar * rnd.randomMinus1To1() : startRadius;
        p.radius = startRadius;
        p.deltaRadius = p.timeToLive > 0 ? (endRadius - startRadius) / p.timeToLive : 0;
        p.angle = a;
        // degreesPerSecond holds radians per second, matching angle, which update passes to cos
        // and sin.
        p.degreesPerSecond = degreesToRadians(s.rotatePerSecond + s.rotatePerSecondVar * rnd.randomMinus1To1());
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt < 0 || !std::isfinite(dt)) return;
    if (active_ && settings_.emissionRate > 0) {
        // rate is the number of seconds between two particles: at 100 per second it is 0.01, so a
        // first dt of 0.025 emits two and carries about 0.005 over.
        float rate = 1.0f / settings_.emissionRate;
        // Time spent full is not saved up, so a long full spell does not end in a burst once
        // places free up.
        if (!isFull()) emitCounter_ += dt;
        while (!isFull() && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (settings_.duration >= 0 && elapsed_ > settings_.duration) stopSystem();
    } else if (active_) {
        elapsed_ += dt;
        if (settings_.duration >= 0 && elapsed_ > settings_.duration) stopSystem();
    }

    const ParticleSettings& s = settings_;
    std::size_t live = 0;
    // Survivors slide down over the dead in their old order: if index 1 of 5 dies, 2, 3 and 4 move
    // to 1, 2 and 3, and resize drops the tail.
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (s.mode == ParticleSettings::Mode::Gravity) {
            Vec2 radial = p.pos.normalized();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + s.gravity;
            // Velocity changes before position, so this step's acceleration already shows in this
            // step's move.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The minus signs put the particle opposite its angle: angle 0 with radius 10 lies at
            // (-10, 0).
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (live != i) particles_[live] = p;
        ++live;
    }
    particles_.resize(live);

    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        unscheduleUpdate();
        // Removing ends this node's update; the parent's reference goes last.
        removeFromParentAndCleanup(true);
    }
}

Vec2 ParticleSystem::particlePositionInNode(const Particle& p, const AffineTransform& nodeToWorld) const {
    Vec2 origin = getAnchorPointInPoints();
    switch (positionType_) {
        case PositionType::Free:
            // startPos already includes the anchor point, so origin is not added again.
            return nodeToWorld.inverse().apply(p.startPos) + p.pos;
        case PositionType::Relative:
            // Born at startPos in the parent; the emitter has moved since.
            return origin + (p.startPos - getPosition()) + p.pos;
        case PositionType::Grouped:
        default:
            return origin + p.pos;
    }
}

// The settings go over, but not the living particles, the clock or the active flag.
void ParticleSystem::copySystemTo(ParticleSystem* other) const {
    other->settings_ = settings_;
    other->positionType_ = positionType_;
    other->autoRemoveOnFinish_ = autoRemoveOnFinish_;
    copyPropertiesTo(other);
}

}  // namespace eng
