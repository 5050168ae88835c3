#pragma once
// Delivers events to listeners in priority order: fixed priorities below 0
// (lowest first), then node listeners from the top of the drawing down, then
// fixed priorities above 0. Listeners added while an event is delivered hear
// from the next event on.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/EventListener.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 is reserved for node listeners; it is refused here.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> cb);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    std::size_t getListenerCount() const;

    // The global switch: while off, nothing is delivered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

    // Input from a backend or a test: keeps the Touch objects of ids in play.
    void dispatchTouch(EventTouch::Code code, int id, const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed);
    void dispatchDrop(const std::vector<std::string>& paths, const Vec2& location = {});

private:
    std::vector<EventListener*> ordered(Event::Type type);
    void dispatchTouchEvent(EventTouch* event);
    void flushAdded();

    std::vector<RefPtr<EventListener>> listeners_;
    std::vector<RefPtr<EventListener>> toAdd_;
    std::map<int, RefPtr<Touch>> touches_;
    int dispatching_ = 0;
    bool enabled_ = true;
    std::uint64_t arrival_ = 0;
};

}  // namespace eng
