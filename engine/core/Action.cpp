/*
 * Turns frame time into progress: intervals pass update a fraction of their duration, instants act
 * once per start.
 */
#include "engine/core/Action.h"

#include <algorithm>

namespace eng {

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) { stepTo(elapsed_ + dt); }

void ActionInterval::stepTo(float time) {
    elapsed_ = std::max(elapsed_, time);
    // A zero duration goes straight to 1, avoiding a division by zero; 0.5 s into 2 s gives 0.25.
    update(duration_ > 0 && elapsed_ < duration_ ? elapsed_ / duration_ : 1.0f);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) return;
    done_ = true;
    update(1.0f);
}

}  // namespace eng
