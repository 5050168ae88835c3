#pragma once
// A view onto an inner container larger than itself, moved by dragging or
// by program: jumps (at once) and timed scrolls (over a given time, evenly
// or slowing down towards the end, frame by frame). Positions are given as
// percentages: vertically 0 shows the top of the container and 100 its
// bottom; horizontally 0 shows the left edge and 100 the right. The inner
// container never leaves a gap: it is at least as large as the view and
// kept within it. Children added to the view go into the container.
//
// A drag that starts on a child widget (a button in a list) belongs to the
// child until it has moved more than getTouchThreshold(); then the view
// takes it over and the child gets no click.
#include <functional>

#include "engine/media/ui/Layout.h"

namespace eng::ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType { SCROLLING, AUTOSCROLL_ENDED };
    using ccScrollViewCallback = std::function<void(Ref* sender, EventType)>;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    Layout* getInnerContainer() const { return inner_; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return inner_->getContentSize(); }
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const { return inner_->getPosition(); }
    void setContentSize(const Size& size) override;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);
    // Over `seconds`; attenuated slows down towards the end (cubic ease-out).
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float seconds, bool attenuated);
    bool isAutoScrolling() const { return autoScrolling_; }
    void stopAutoScroll();
    // Where the container stands now, as the percentages above.
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setScrollBarEnabled(bool enabled) { scrollBar_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    float getTouchThreshold() const { return touchThreshold_; }
    void setTouchThreshold(float t) { touchThreshold_ = t; }
    void addEventListener(ccScrollViewCallback cb) { scrollCallback_ = std::move(cb); }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    Node* clone() const override;

    ScrollView() = default;

protected:
    Node* cloneSelf() const override;
    void copyScrollViewTo(ScrollView* other) const;
    // Called on a copy once its container holds the cloned children.
    virtual void afterClone(const ScrollView* original);
    // The lowest and highest allowed container positions.
    Vec2 minPosition() const;
    Vec2 clampPosition(const Vec2& p) const;
    Vec2 positionForPercent(const Vec2& percent, bool vertical, bool horizontal) const;
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
    void dragBy(const Vec2& delta);
    // Drags by the way from the last drag location (world) to this one.
    void dragTo(const Vec2& location);
    void notify(EventType type);

    Layout* inner_ = nullptr;  // a child, owned by the tree
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false, scrollBar_ = true, inertia_ = true;
    float touchThreshold_ = 10;
    ccScrollViewCallback scrollCallback_;

    bool autoScrolling_ = false;
    bool attenuated_ = false;
    float autoElapsed_ = 0, autoDuration_ = 0;
    Vec2 autoStart_, autoTarget_;
    bool ownTouch_ = false;     // the view's own listener holds a touch
    int ownTouchId_ = -1;
    bool takingOver_ = false;   // a child's touch became the view's drag
    Vec2 lastDrag_;             // world location the container last followed
};

}  // namespace eng::ui
