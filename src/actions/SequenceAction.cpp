/*
 * Hands each update to an inner chain and tests for emptiness after the walk, so it finishes in
 * the same frame as its last child.
 */
#include "actions/SequenceAction.h"

namespace larder {

SequenceAction* SequenceAction::create() {
    auto* a = new SequenceAction();
    a->autorelease();
    return a;
}

void SequenceAction::pushBack(ActionBase* action) { inner_.pushBack(action); }

void SequenceAction::update(float dt) {
    inner_.walk(dt);
    if (inner_.empty()) setDone();
}

}  // namespace larder
