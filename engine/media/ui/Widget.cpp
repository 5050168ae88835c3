/*
 * Turns touches from the event dispatcher into highlight changes and callbacks. Entering a scene,
 * leaving it and toggling touch all go through updateListener, which registers or drops the
 * listener. A claimed touch runs from onTouchBegan through moves to an end or a cancel, with
 * highlighted_ and takenOver_ as its state. Each step is also offered to the nearest ancestor
 * widget through interceptTouchEvent, and an ancestor that calls cancelHighlight rules out the
 * click.
 */
#include "engine/media/ui/Widget.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace eng::ui {

Widget::Widget() = default;

Widget* Widget::create() { return createAndInit<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Widget::~Widget() {
    if (listener_) {
        // The listener's callbacks capture this, so it leaves the dispatcher before the widget is
        // gone; the director itself may no longer exist.
        if (Director* d = Director::peekInstance()) d->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

void Widget::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    updateListener();
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A press under way loses its highlight, so a release while still disabled ends as CANCELED,
    // not as a click.
    if (!enabled) highlighted_ = false;
    onPressStateChanged();
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    onPressStateChanged();
}

// The listener exists exactly while the widget takes touches in a running
// scene; it is made afresh each time so that the dispatcher's order follows
// the tree of the moment.
void Widget::updateListener() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    bool want = touchEnabled_ && isRunning();
    if (want && !listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        // Our own reference, given back in the branch below or in the destructor.
        listener_->retain();
        listener_->setSwallowTouches(swallowTouches_);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
    } else if (!want && listener_) {
        dispatcher->removeEventListener(listener_);
        listener_->release();
        listener_ = nullptr;
        highlighted_ = false;
    }
}

void Widget::onEnter() {
    Node::onEnter();
    updateListener();
}

void Widget::onExit() {
    // The base call comes first because updateListener asks isRunning() to decide whether the
    // listener stays.
    Node::onExit();
    updateListener();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // The point is brought into the widget's own space, so a 100 x 40 widget tests against (0, 0,
    // 100, 40) wherever it stands in the tree.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p);
}

bool Widget::isVisibleWithAncestors() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // The search starts at the parent: the widget's own clipping plays no part, and plain nodes on
    // the way are passed over.
    for (Node* n = parent_; n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && w->isClippingEnabled() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

Widget* Widget::parentWidget() const {
    for (Node* n = parent_; n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) return w;
    return nullptr;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    highlighted_ = false;
    Vec2 p = touch->getLocation();
    if (!enabled_ || !touchEnabled_ || !isVisibleWithAncestors() || !hitTest(p) ||
        !isClippingParentContainsPoint(p))
        return false;
    // Both start at the same point, so a distance taken before the first move is zero.
    touchBegan_ = touchMoved_ = p;
    takenOver_ = false;
    highlighted_ = true;
    onPressStateChanged();
    // Hold on to ourselves: a callback may remove the widget from the scene.
    RefPtr<Widget> self(this);
    if (propagateTouchEvents_)
        if (Widget* w = parentWidget()) w->interceptTouchEvent(TouchEventType::BEGAN, this, touch);
    if (touchCallback_) touchCallback_(this, TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    touchMoved_ = touch->getLocation();
    RefPtr<Widget> self(this);
    // The highlight follows the finger off the widget and back on, but after a takeover it stays
    // off until the next touch begins.
    bool inside = !takenOver_ && hitTest(touchMoved_);
    if (highlighted_ != inside) {
        highlighted_ = inside;
        onPressStateChanged();
    }
    if (propagateTouchEvents_)
        if (Widget* w = parentWidget()) w->interceptTouchEvent(TouchEventType::MOVED, this, touch);
    if (touchCallback_) touchCallback_(this, TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    touchEnded_ = touch->getLocation();
    RefPtr<Widget> self(this);
    // Ancestors hear of the end before the click is decided, so one that calls cancelHighlight
    // here still turns it into CANCELED.
    if (propagateTouchEvents_)
        if (Widget* w = parentWidget()) w->interceptTouchEvent(TouchEventType::ENDED, this, touch);
    // Read before the reset below. A finger that moved off the widget has already cleared the
    // highlight.
    bool clicked = highlighted_ && enabled_;
    highlighted_ = false;
    onPressStateChanged();
    if (clicked) {
        if (touchCallback_) touchCallback_(this, TouchEventType::ENDED);
        onClicked();
        if (clickCallback_) clickCallback_(this);
    } else if (touchCallback_) {
        touchCallback_(this, TouchEventType::CANCELED);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    touchEnded_ = touch->getLocation();
    RefPtr<Widget> self(this);
    highlighted_ = false;
    onPressStateChanged();
    if (propagateTouchEvents_)
        if (Widget* w = parentWidget()) w->interceptTouchEvent(TouchEventType::CANCELED, this, touch);
    if (touchCallback_) touchCallback_(this, TouchEventType::CANCELED);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The base only relays upwards with the first sender unchanged; a widget with propagation off
    // ends the chain here.
    if (propagateTouchEvents_)
        if (Widget* w = parentWidget()) w->interceptTouchEvent(type, sender, touch);
}

void Widget::cancelHighlight() {
    takenOver_ = true;
    // takenOver_ is set even when there is no highlight: the finger may be off the widget just
    // now, and coming back must not light it.
    if (!highlighted_) return;
    highlighted_ = false;
    onPressStateChanged();
}

void Widget::copyWidgetPropertiesTo(Widget* other) const {
    copyPropertiesTo(other);
    other->setTouchEnabled(touchEnabled_);
    other->setSwallowTouches(swallowTouches_);
    // Written directly rather than through setEnabled and setBright, so onPressStateChanged is not
    // called on the copy here.
    other->enabled_ = enabled_;
    other->bright_ = bright_;
    other->propagateTouchEvents_ = propagateTouchEvents_;
    other->touchCallback_ = touchCallback_;
    other->clickCallback_ = clickCallback_;
}

Node* Widget::cloneSelf() const {
    Widget* w = Widget::create();
    copyWidgetPropertiesTo(w);
    return w;
}

}  // namespace eng::ui
