/*
 * Adds up frame times until they reach the duration, so zero seconds still takes one update.
 */
#include "actions/WaitAction.h"

namespace larder {

WaitAction* WaitAction::create(float seconds) {
    auto* a = new WaitAction(seconds);
    a->autorelease();
    return a;
}

void WaitAction::update(float dt) {
    elapsed_ += dt;
    if (elapsed_ >= duration_) setDone();
}

}  // namespace larder
