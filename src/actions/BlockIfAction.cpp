/*
 * Evaluates the condition afresh at each update, testing for an empty one first because calling an
 * empty std::function throws.
 */
#include "actions/BlockIfAction.h"

namespace larder {

BlockIfAction* BlockIfAction::create(Condition condition, bool blocking) {
    auto* a = new BlockIfAction(std::move(condition), blocking);
    a->autorelease();
    return a;
}

void BlockIfAction::update(float) {
    if (condition_ && !condition_(this)) setDone();
}

}  // namespace larder
