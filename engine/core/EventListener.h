#pragma once
// Listeners receive events from the dispatcher. A listener is attached either
// to a node (scene-graph priority: what is drawn on top hears first, and only
// while the node is in the running scene) or to a fixed priority (negative
// ones hear before every node, positive ones after).
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace eng {

class EventListener : public Ref {
public:
    Event::Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }
    virtual EventListener* clone() const = 0;

protected:
    explicit EventListener(Event::Type type) : type_(type) {}
    friend class EventDispatcher;
    Event::Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    std::uint64_t arrival_ = 0;
};

// One touch at a time: a listener claims a touch by returning true from
// onTouchBegan and then alone among the non-claiming gets its moves and end.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // A swallowing listener that claimed a touch hides it from those behind.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    EventListenerTouchOneByOne* clone() const override;

private:
    EventListenerTouchOneByOne() : EventListener(Event::Type::Touch) {}
    friend class EventDispatcher;
    bool swallow_ = false;
    std::set<int> claimed_;
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& name, std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return name_; }
    EventListenerCustom* clone() const override;

private:
    EventListenerCustom() : EventListener(Event::Type::Custom) {}
    friend class EventDispatcher;
    std::string name_;
    std::function<void(EventCustom*)> callback_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    EventListenerKeyboard* clone() const override;

private:
    EventListenerKeyboard() : EventListener(Event::Type::Keyboard) {}
};

class EventListenerDrop : public EventListener {
public:
    static EventListenerDrop* create(std::function<void(EventDrop*)> callback);
    EventListenerDrop* clone() const override;

private:
    EventListenerDrop() : EventListener(Event::Type::Drop) {}
    friend class EventDispatcher;
    std::function<void(EventDrop*)> callback_;
};

}  // namespace eng
