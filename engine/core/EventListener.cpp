/*
 * Builds the concrete listener types and copies them. Every create returns an autoreleased object,
 * so a caller that keeps one must retain it or hand it to an owner that does. Every clone goes
 * through create and carries over only callbacks and settings. The copy is therefore enabled,
 * unregistered and without a node or priority, whatever the state of the original.
 */
#include "engine/core/EventListener.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

// The claimed touch ids are not copied, so the clone starts with none even when the original is in
// the middle of a touch.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    auto* l = create();
    l->onTouchBegan = onTouchBegan;
    l->onTouchMoved = onTouchMoved;
    l->onTouchEnded = onTouchEnded;
    l->onTouchCancelled = onTouchCancelled;
    l->swallow_ = swallow_;
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> cb) {
    auto* l = new EventListenerCustom();
    l->name_ = name;
    l->callback_ = std::move(cb);
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::clone() const { return create(name_, callback_); }

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    auto* l = create();
    l->onKeyPressed = onKeyPressed;
    l->onKeyReleased = onKeyReleased;
    return l;
}

EventListenerDrop* EventListenerDrop::create(std::function<void(EventDrop*)> cb) {
    auto* l = new EventListenerDrop();
    l->callback_ = std::move(cb);
    l->autorelease();
    return l;
}

EventListenerDrop* EventListenerDrop::clone() const { return create(callback_); }

}  // namespace eng
