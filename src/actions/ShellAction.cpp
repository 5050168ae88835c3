#include "actions/ShellAction.h"

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace larder {

ShellAction* ShellAction::create(eng::Node* target, eng::Action* action, bool blocking) {
    if (!target || !action) return nullptr;
    auto* shell = new ShellAction(target, action, blocking);
    shell->autorelease();
    return shell;
}

ShellAction::ShellAction(eng::Node* target, eng::Action* action, bool blocking)
    : ActionBase(blocking), action_(action), target_(target) {
    action_->retain();
    target_->retain();
}

ShellAction::~ShellAction() {
    // An unfinished engine action must not go on moving the node after the
    // step that owned it is gone. Without a director the actions are gone.
    if (runStarted_ && !action_->isDone() && eng::Director::peekInstance()) target_->stopAction(action_);
    action_->release();
    target_->release();
}

void ShellAction::update(float) {
    if (!runStarted_) {
        runStarted_ = true;
        target_->runAction(action_);
    }
    // An engine action stopped from elsewhere (its node cleaned up or its
    // actions stopped) will never be done; waiting for it would stall the
    // list for good, so the shell counts it as over.
    if (action_->isDone() || !action_->getTarget()) setDone();
}

}  // namespace larder
