/*
 * Moves an inner container behind a clipping view. Jumps, drags and timed scrolls work out a
 * container position and pass it through clampPosition before it is applied, then report SCROLLING
 * to the callback. A timed scroll is only recorded by startAutoScroll; update moves it on each
 * frame until it ends or is stopped. Touches come in either through the view's own handlers or
 * through interceptTouchEvent from a child, and both share lastDrag_, so a drag continues from the
 * last point followed.
 */
#include "engine/media/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

ScrollView* ScrollView::create() { return createAndInit<ScrollView>(); }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    inner_->setAnchorPoint(Vec2(0, 0));
    // The base version is named because this class's addChild forwards to inner_ and would add the
    // container to itself.
    Layout::addChild(inner_, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

// The container is anchored at its bottom left, so a view 100 high over a container 300 high has a
// lowest y of -200, which shows the top, while 0 shows the bottom. Capping at 0 keeps the lower
// bound from passing the upper one, which std::clamp requires.
Vec2 ScrollView::minPosition() const {
    const Size& in = inner_->getContentSize();
    return {std::min(0.0f, contentSize_.width - in.width), std::min(0.0f, contentSize_.height - in.height)};
}

Vec2 ScrollView::clampPosition(const Vec2& p) const {
    Vec2 lo = minPosition();
    return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // Until init has made the container, a new size reaches only the base class.
    if (!inner_) return;
    // Passing the current size again widens the container to the new view size where needed and
    // clamps its position.
    setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // Keep what was shown at the top where it was; a fresh container shows its top.
    const Size& old = inner_->getContentSize();
    // How far the container's top edge lies above the view's, measured before the resize below.
    // With a view of 100 and a container of 300 at y -150 the gap is 50; growing to 400 gives y
    // 100 + 50 - 400 = -250, so the top edge stays 50 above.
    float topGap = old.height > 0 ? inner_->getPositionY() + old.height - contentSize_.height : 0;
    Size s(std::max(size.width, contentSize_.width), std::max(size.height, contentSize_.height));
    inner_->setContentSize(s);
    inner_->setPosition(clampPosition(Vec2(inner_->getPositionX(), contentSize_.height + topGap - s.height)));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    inner_->setPosition(clampPosition(position));
    notify(EventType::SCROLLING);
}

// An axis that is not asked for keeps its present position. With a lowest position of -200 on both
// axes, 25 percent gives x -50 but y -150, because vertical percentages count from the top, where
// y is lowest.
Vec2 ScrollView::positionForPercent(const Vec2& percent, bool vertical, bool horizontal) const {
    Vec2 lo = minPosition();
    Vec2 p = inner_->getPosition();
    if (horizontal) p.x = -std::clamp(percent.x, 0.0f, 100.0f) / 100 * -lo.x;
    if (vertical) p.y = lo.y + std::clamp(percent.y, 0.0f, 100.0f) / 100 * -lo.y;
    return p;
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100); }

void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    setInnerContainerPosition(positionForPercent(Vec2(0, percent), true, false));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    setInnerContainerPosition(positionForPercent(Vec2(percent, 0), false, true));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    stopAutoScroll();
    setInnerContainerPosition(positionForPercent(percent, true, true));
}

void ScrollView::scrollToTop(float seconds, bool attenuated) { scrollToPercentVertical(0, seconds, attenuated); }
void ScrollView::scrollToBottom(float seconds, bool attenuated) { scrollToPercentVertical(100, seconds, attenuated); }

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    startAutoScroll(positionForPercent(Vec2(0, percent), true, false), seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    startAutoScroll(positionForPercent(Vec2(percent, 0), false, true), seconds, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float seconds, bool attenuated) {
    startAutoScroll(positionForPercent(percent, true, true), seconds, attenuated);
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
    // Written as a negation so that NaN also takes this branch. Zero must not reach update, which
    // divides by the duration. The jump still reports AUTOSCROLL_ENDED, so a caller waiting for it
    // is served.
    if (!(seconds > 0)) {
        stopAutoScroll();
        setInnerContainerPosition(target);
        notify(EventType::AUTOSCROLL_ENDED);
        return;
    }
    autoScrolling_ = true;
    attenuated_ = attenuated;
    autoElapsed_ = 0;
    autoDuration_ = seconds;
    autoStart_ = inner_->getPosition();
    autoTarget_ = clampPosition(target);
}

// Stopping sends no AUTOSCROLL_ENDED; that event marks only a scroll that reached its end.
void ScrollView::stopAutoScroll() { autoScrolling_ = false; }

void ScrollView::update(float dt) {
    if (!autoScrolling_) return;
    autoElapsed_ += dt;
    float t = std::min(1.0f, autoElapsed_ / autoDuration_);
    // The cubic curve covers most of the way early: at half the time k is 1 - 0.125 = 0.875. At
    // the end the target itself is used, so no rounding is left over.
    float k = attenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    Vec2 p = t >= 1 ? autoTarget_ : autoStart_ + (autoTarget_ - autoStart_) * k;
    // Clamped again on each frame because the view or container may have changed size since the
    // target was set.
    inner_->setPosition(clampPosition(p));
    notify(EventType::SCROLLING);
    if (t >= 1) {
        // Cleared before the callback runs, so a new scroll started from there is not switched off
        // again.
        autoScrolling_ = false;
        notify(EventType::AUTOSCROLL_ENDED);
    }
}

float ScrollView::getScrolledPercentVertical() const {
    float lo = minPosition().y;
    // The inverse of positionForPercent: y -150 with a lowest of -200 gives 50 / 200 * 100 = 25. A
    // container that just fits has no range, and returning 0 avoids dividing by zero.
    return lo < 0 ? (inner_->getPositionY() - lo) / -lo * 100 : 0;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float lo = minPosition().x;
    return lo < 0 ? inner_->getPositionX() / lo * 100 : 0;
}

void ScrollView::dragTo(const Vec2& location) {
    Vec2 delta = location - lastDrag_;
    lastDrag_ = location;
    dragBy(delta);
}

// Direction limits dragging only; jumps and timed scrolls ignore it. Converting two points and
// subtracting them cancels the view's own position and leaves its scale and rotation: in a view
// shown at double size, a drag of 20 moves the container by 10.
void ScrollView::dragBy(const Vec2& delta) {
    Vec2 d = delta;
    if (direction_ == Direction::VERTICAL) d.x = 0;
    else if (direction_ == Direction::HORIZONTAL) d.y = 0;
    else if (direction_ == Direction::NONE) return;
    // The drag is in world units; the container moves in this view's space.
    Vec2 local = convertToNodeSpace(Vec2(0, 0) + d) - convertToNodeSpace(Vec2(0, 0));
    setInnerContainerPosition(inner_->getPosition() + local);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event)) return false;
    // A finger put on the view halts a running scroll where it is.
    stopAutoScroll();
    ownTouch_ = true;
    ownTouchId_ = touch->getId();
    lastDrag_ = touch->getLocation();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    // Only the touch that began the drag moves the container; other fingers are ignored.
    if (ownTouch_ && touch->getId() == ownTouchId_) dragTo(touch->getLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (touch->getId() == ownTouchId_) ownTouch_ = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (touch->getId() == ownTouchId_) ownTouch_ = false;
}

// A child that does not swallow lets the view claim the same touch: then the
// view's own handlers move it, and the child's report only decides when the
// child loses the touch.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    const bool own = ownTouch_ && touch->getId() == ownTouchId_;
    switch (type) {
        case TouchEventType::BEGAN:
            stopAutoScroll();
            takingOver_ = false;
            lastDrag_ = touch->getLocation();
            break;
        case TouchEventType::MOVED:
            // Measures the straight distance from the start, not the path travelled. A distance
            // equal to the threshold still belongs to the child, and once taken over the touch
            // stays the view's even if the finger returns.
            if (!takingOver_ && touch->getLocation().distance(touch->getStartLocation()) > touchThreshold_)
                takingOver_ = true;  // from here the drag is the view's
            if (takingOver_) {
                sender->cancelHighlight();  // every child holding this touch loses it
                // Catches up with the whole drag at the take-over; several
                // children reporting one move move the view once.
                if (!own) dragTo(touch->getLocation());
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            takingOver_ = false;
            break;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

void ScrollView::notify(EventType type) {
    if (scrollCallback_) scrollCallback_(this, type);
}

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { inner_->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { inner_->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}
void ScrollView::removeChild(Node* child, bool cleanup) {
    // Most methods here use inner_ without checking it, so it must not be removed.
    if (child == inner_) return;  // the container stays for the view's life
    if (child && child->getParent() == inner_) inner_->removeChild(child, cleanup);
    else Layout::removeChild(child, cleanup);
}
// Empties the container only; the container itself and children attached directly to the view
// remain.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::copyScrollViewTo(ScrollView* s) const {
    copyLayoutTo(s);
    s->direction_ = direction_;
    s->bounce_ = bounce_;
    s->scrollBar_ = scrollBar_;
    s->inertia_ = inertia_;
    s->touchThreshold_ = touchThreshold_;
    s->scrollCallback_ = scrollCallback_;
    // Size and position are copied as they are, without clamping or a SCROLLING report. A running
    // scroll or a held touch is not carried over.
    s->inner_->setContentSize(inner_->getContentSize());
    s->inner_->setPosition(inner_->getPosition());
}

Node* ScrollView::clone() const {
    // Subclasses must return a ScrollView from cloneSelf, already initialised, since its container
    // is filled below.
    auto* copy = static_cast<ScrollView*>(cloneSelf());
    if (!copy) return nullptr;
    // The container is the copy's own; only what it holds is cloned into it.
    inner_->sortAllChildren();
    for (Node* c : inner_->getChildren())
        if (Node* cc = c->clone()) copy->inner_->addChild(cc, c->getLocalZOrder());
    const_cast<ScrollView*>(this)->sortAllChildren();
    // The container is skipped because the copy has its own. The rest go in through
    // Layout::addChild, as the view's addChild would put them inside the container.
    for (Node* c : children_)
        if (c != inner_)
            if (Node* cc = c->clone()) copy->Layout::addChild(cc, c->getLocalZOrder());
    copy->afterClone(this);
    return copy;
}

void ScrollView::afterClone(const ScrollView*) {}

Node* ScrollView::cloneSelf() const {
    ScrollView* s = ScrollView::create();
    copyScrollViewTo(s);
    return s;
}

}  // namespace eng::ui
