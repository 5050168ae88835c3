#include "actions/DelayedAction.h"

#include "actions/ActionList.h"

namespace larder {

DelayedAction* DelayedAction::create(float seconds, ActionBase* payload, bool blocking) {
    auto* a = new DelayedAction(seconds, payload, blocking);
    a->autorelease();
    return a;
}

DelayedAction::DelayedAction(float seconds, ActionBase* payload, bool blocking)
    : ActionBase(blocking), payload_(payload), delay_(seconds) {
    if (payload_) payload_->retain();
}

DelayedAction::~DelayedAction() {
    if (payload_) payload_->release();
}

void DelayedAction::update(float dt) {
    if (isDone()) return;  // the payload goes in once
    elapsed_ += dt;
    if (elapsed_ < delay_) return;
    // Without an owner list there is nowhere to put the payload; it is
    // dropped with this action.
    if (payload_ && getOwner()) getOwner()->insertAfter(this, payload_);
    setDone();
}

}  // namespace larder
