/*
 * Implements the actions that finish in a single step. Each one does its work in update and
 * ignores the time argument, since there is no progress to follow. The factories return
 * autoreleased objects whose parameters are filled in before they are handed out, and a clone is
 * rebuilt from those parameters.
 */
#include "engine/core/InstantActions.h"

#include "engine/core/Node.h"

namespace eng {

namespace {
template <class T>
T* make() {
    T* a = new T();
    a->autorelease();
    return a;
}
}  // namespace

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = make<CallFunc>();
    a->fn_ = std::move(fn);
    return a;
}
void CallFunc::update(float) {
    // An empty callback is allowed and does nothing.
    if (fn_) fn_();
}
CallFunc* CallFunc::clone() const { return create(fn_); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = make<CallFuncN>();
    a->fn_ = std::move(fn);
    return a;
}
void CallFuncN::update(float) {
    if (fn_) fn_(target_);
}
CallFuncN* CallFuncN::clone() const { return create(fn_); }

Show* Show::create() { return make<Show>(); }
void Show::update(float) { target_->setVisible(true); }

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) { target_->setVisible(false); }

ToggleVisibility* ToggleVisibility::create() { return make<ToggleVisibility>(); }
// The result depends on the current state, so running it twice restores the visibility.
void ToggleVisibility::update(float) { target_->setVisible(!target_->isVisible()); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = make<RemoveSelf>();
    a->cleanup_ = cleanup;
    return a;
}
// The parent may have held the last reference to the target, so nothing touches target_ after this
// call.
void RemoveSelf::update(float) { target_->removeFromParentAndCleanup(cleanup_); }

Place* Place::create(const Vec2& position) {
    auto* a = make<Place>();
    a->position_ = position;
    return a;
}
void Place::update(float) { target_->setPosition(position_); }

}  // namespace eng
