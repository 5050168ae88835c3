/*
 * Drives a radial timer so that 0 to 100 percent fills only the ring's arc. setPercentage() limits
 * the value, stores it as the target and schedules update(), which raises the shown value frame by
 * frame and unschedules itself on arrival. The static helpers use the same percent scale to find
 * points on circles round fixed centres.
 */
#include "util/RadialProgress.h"

#include <cmath>

#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "util/GameUtils.h"

namespace larder {

namespace {
const eng::Vec2 kRingCentre(44, 100);
const eng::Vec2 kInternalCentre(44, -38);

// The angle runs linearly with the percentage: 0 gives 137 + 90 = 227 degrees, 100 gives 169 + 227
// = 396, which is kArcEnd + 90.
eng::Vec2 onCircle(const eng::Vec2& centre, float radius, float percent) {
    const float a = eng::degreesToRadians(percent * RadialProgress::kDegreesPerPercent + RadialProgress::kArcStart + 90);
    return centre + eng::Vec2(std::cos(a), std::sin(a)) * radius;
}
}  // namespace

RadialProgress* RadialProgress::create() { return eng::createAndInit<RadialProgress>(); }

bool RadialProgress::init() {
    if (!Node::init()) return false;
    eng::Sprite* picture = eng::SpriteFrameCache::getInstance()->hasSpriteFrame(kPicture)
                               ? eng::Sprite::createWithSpriteFrameName(kPicture)
                               : eng::Sprite::create(kPicture);
    timer_ = eng::ProgressTimer::create(picture);
    if (!timer_) return false;
    timer_->setType(eng::ProgressTimer::Type::RADIAL);
    timer_->setReverseDirection(true);
    timer_->setMidpoint({88.0f / 270.0f, 100.0f / 138.0f});
    timer_->setAnchorPoint(eng::Vec2::ANCHOR_TOP_LEFT);
    // Percent 0 is not timer percent 0, so the empty ring has to be set explicitly.
    timer_->setPercentage(getRealPercentage(0));
    addChild(timer_);
    setContentSize(timer_->getContentSize());
    return true;
}

void RadialProgress::setPercentage(float percent) {
    // Exactly 0 skips this check, so an empty ring stays empty while 0.5 becomes 3.
    if (percent > 0 && percent < 3) percent = 3;
    if (percent > 100) percent = 100;
    if (!(percent >= 0)) percent = 0;  // negative or NaN: nothing shows
    target_ = percent;
    scheduleUpdate();
}

void RadialProgress::update(float) {
    if (shown_ < target_) {
        shown_ += 1;
        timer_->setPercentage(getRealPercentage(shown_));
    }
    // Also reached when the new target is below the shown value: the ring then drops to it in one
    // frame instead of counting down. Going up to 10.5, it steps from 10 to 11 and is set back to
    // 10.5 in the same call.
    if (shown_ >= target_) {
        // Overshooting by part of a step must not show more than asked.
        shown_ = target_;
        timer_->setPercentage(getRealPercentage(target_));
        unscheduleUpdate();
    }
}

// Maps 0 to about 38.06, 50 to about 61.53 and 100 to 85 on the timer.
float RadialProgress::getRealPercentage(float percent) { return percent * kTimerSpan / 100 + kTimerLow; }

eng::Vec2 RadialProgress::getPercentagePosition(float percent) { return onCircle(kRingCentre, kRingRadius, percent); }

eng::Vec2 RadialProgress::getPercentagePositionStar(float percent) {
    return onCircle(kRingCentre, kStarRadius, percent);
}

eng::Vec2 RadialProgress::getPercentagePositionInternal(float percent) {
    return onCircle(kInternalCentre, kRingRadius, percent);
}

float RadialProgress::getPercentageRadian(float percent) {
    return getTwoPointDegrees(getPercentagePosition(percent), kRingCentre);
}

}  // namespace larder
