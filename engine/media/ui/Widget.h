#pragma once
// The base of every layout widget: touch handling through the event
// dispatcher (one-by-one listener at scene-graph priority, swallowing by
// default), enabled and bright flags, highlight while pressed, and the
// touch and click callbacks, which receive the widget as the sender.
//
// A touch is claimed when it begins on the widget (its content rectangle)
// while the widget is touch-enabled and enabled, it and every ancestor are
// visible, and every clipping ancestor's view contains the point. Moves and
// the end are passed up to the nearest ancestor widget that wants them (a
// scroll view takes over a drag from the button it started on).
#include <functional>
#include <string>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"

namespace eng::ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref* sender, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    // A disabled widget takes no touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // A widget that is not bright is drawn grey.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    bool isHighlighted() const { return highlighted_; }
    void setPropagateTouchEvents(bool v) { propagateTouchEvents_ = v; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

    void addTouchEventListener(ccWidgetTouchCallback cb) { touchCallback_ = std::move(cb); }
    void addClickEventListener(ccWidgetClickCallback cb) { clickCallback_ = std::move(cb); }

    // The point (world space) lies in the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // This widget and every ancestor are visible.
    bool isVisibleWithAncestors() const;
    // Every clipping ancestor's view contains the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Clipping widgets (panels and scroll views with clipping on) say so here.
    virtual bool isClippingEnabled() const { return false; }

    // Where the current or last touch began, moved to and ended (world).
    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchMovePosition() const { return touchMoved_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }

    // Touch handlers; public so that an ancestor may forward and tests drive.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // An ancestor's view of a descendant's touch; scroll views override.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // Called by an ancestor that takes over the touch: no highlight and no
    // click follow for the rest of it.
    void cancelHighlight();

    void onEnter() override;
    void onExit() override;

    Widget();

protected:
    Node* cloneSelf() const override;
    // Copies the widget state (flags, callbacks) into another widget.
    void copyWidgetPropertiesTo(Widget* other) const;
    // Hooks for subclasses: the look follows the state.
    virtual void onPressStateChanged() {}
    virtual void onClicked() {}
    Widget* parentWidget() const;
    void updateListener();

    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool propagateTouchEvents_ = true;
    bool takenOver_ = false;
    ccWidgetTouchCallback touchCallback_;
    ccWidgetClickCallback clickCallback_;
    EventListenerTouchOneByOne* listener_ = nullptr;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
};

}  // namespace eng::ui
