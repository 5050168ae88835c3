/*
 * Marks itself done before making the call, so a function that re-enters update stops at the guard
 * instead of running twice.
 */
#include "actions/FunctionAction.h"

namespace larder {

FunctionAction* FunctionAction::create(std::function<void()> fn) {
    auto* a = new FunctionAction(std::move(fn));
    a->autorelease();
    return a;
}

void FunctionAction::update(float) {
    if (isDone()) return;
    setDone();
    if (fn_) fn_();
}

}  // namespace larder
