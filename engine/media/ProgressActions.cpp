/*
 * Drives a timer's percentage linearly: startWithTarget looks up the timer and update writes to
 * it, so 20 to 80 at t = 0.25 gives 35.
 */
#include "engine/media/ProgressActions.h"

#include "engine/media/ProgressTimer.h"

namespace eng {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(duration);
    a->from_ = fromPercent;
    a->to_ = toPercent;
    a->autorelease();
    return a;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = dynamic_cast<ProgressTimer*>(target);
}

void ProgressFromTo::update(float t) {
    if (timer_) timer_->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->end_ = a->to_ = percent;
    a->autorelease();
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    // The base call comes first because it sets timer_, which the next line reads for the starting
    // value.
    ProgressFromTo::startWithTarget(target);
    if (timer_) from_ = timer_->getPercentage();
}

}  // namespace eng
