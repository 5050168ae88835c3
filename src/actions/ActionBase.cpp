/*
 * Runs the start hook at most once per started_ flag, which is set before the hook so that a
 * callback re-entering updateAction does not start the action again.
 */
#include "actions/ActionBase.h"

namespace larder {

ActionBase::~ActionBase() = default;

void ActionBase::onStart() {
    if (onStartCallback) onStartCallback();
}

void ActionBase::onEnd() {
    if (onEndCallback) onEndCallback();
}

void ActionBase::updateAction(float dt) {
    if (!started_) {
        started_ = true;
        onStart();
    }
    update(dt);
}

}  // namespace larder
