/*
 * Registers listeners and delivers events to them in a fixed order. Each dispatch asks ordered for
 * a snapshot of matching listeners, holds references to them and calls them until the event is
 * stopped. dispatching_ counts nested dispatches: while it is above zero, new listeners wait in
 * toAdd_ and removed ones are merely marked unregistered. When the outermost dispatch ends,
 * flushAdded brings the list up to date. Touches take a separate path, because a listener must
 * claim a touch before it hears the rest of it.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace eng {

EventDispatcher::EventDispatcher() = default;

// The add methods refuse a listener marked as registered, so one that is held elsewhere needs the
// flag cleared to be used again.
EventDispatcher::~EventDispatcher() {
    for (auto& l : listeners_) l->registered_ = false;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    // Zero marks a scene-graph listener; ordered sorts it by its node instead of by a number.
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    // A running number for breaking ties: among equals, fixed listeners run oldest first,
    // scene-graph listeners newest first.
    listener->arrival_ = ++arrival_;
    (dispatching_ ? toAdd_ : listeners_).emplace_back(listener);
}

// Priority 0 is refused because it stands for scene-graph listeners. Negative priorities run
// before those, positive ones after.
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || priority == 0 || listener->registered_) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listener->arrival_ = ++arrival_;
    (dispatching_ ? toAdd_ : listeners_).emplace_back(listener);
}

// Registered with priority 1, so it runs after the scene-graph listeners. Keep the returned
// pointer to remove this one listener later.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> cb) {
    auto* l = EventListenerCustom::create(name, std::move(cb));
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

// Clearing registered_ takes effect at once, even in a dispatch that has the listener in its
// snapshot. Outside a dispatch the entry is erased too, which can free the listener if nobody else
// holds it.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    listener->node_ = nullptr;
    auto drop = [&](std::vector<RefPtr<EventListener>>& v) {
        if (dispatching_) return;  // unregistered entries are skipped and swept later
        v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& l) { return l.get() == listener; }), v.end());
    };
    drop(listeners_);
    drop(toAdd_);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    // Collected first, because removeEventListener may erase from the very vectors being walked.
    std::vector<EventListener*> doomed;
    for (auto* v : {&listeners_, &toAdd_})
        for (auto& l : *v)
            if (l->registered_ && l->node_ == node) doomed.push_back(l.get());
    for (EventListener* l : doomed) removeEventListener(l);
    if (recursive)
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    std::vector<EventListener*> doomed;
    for (auto* v : {&listeners_, &toAdd_})
        for (auto& l : *v)
            if (l->registered_ && l->type_ == Event::Type::Custom &&
                static_cast<EventListenerCustom*>(l.get())->name_ == name)
                doomed.push_back(l.get());
    for (EventListener* l : doomed) removeEventListener(l);
}

// Entries already marked unregistered are collected too, but removeEventListener ignores them.
void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> doomed;
    for (auto* v : {&listeners_, &toAdd_})
        for (auto& l : *v) doomed.push_back(l.get());
    for (EventListener* l : doomed) removeEventListener(l);
}

// Counts listeners still waiting in toAdd_ and leaves out removed ones not yet swept.
std::size_t EventDispatcher::getListenerCount() const {
    std::size_t n = 0;
    for (auto* v : {&listeners_, &toAdd_})
        for (auto& l : *v) n += l->registered_ ? 1 : 0;
    return n;
}

// Does nothing inside a nested dispatch. A listener added and removed within the same dispatch is
// unregistered by now and is not moved over.
void EventDispatcher::flushAdded() {
    if (dispatching_) return;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->registered_; }),
                     listeners_.end());
    for (auto& l : toAdd_)
        if (l->registered_) listeners_.push_back(l);
    toAdd_.clear();
}

namespace {
// Draw order of every node in the running scene: later means drawn on top.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, std::size_t>& order) {
    node->sortAllChildren();
    const auto& kids = node->getChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(kids[i], order);
    // Children with negative z come before their parent, the rest after: a root with children at z
    // -1 and 2 gets rank 1, the children 0 and 2. The size is read before the new entry is
    // inserted, as C++17 evaluates the right side of an assignment first.
    order[node] = order.size();
    for (; i < kids.size(); ++i) collectDrawOrder(kids[i], order);
}
}  // namespace

// Builds the call order as negative priorities, scene graph, positive priorities. Priorities 3, -5
// and 1 plus one node listener give -5, node, 1, 3. The raw pointers are not retained, so callers
// take references before running callbacks.
std::vector<EventListener*> EventDispatcher::ordered(Event::Type type) {
    std::vector<EventListener*> before, graph, after;
    for (auto& l : listeners_) {
        if (!l->registered_ || l->type_ != type) continue;
        if (l->fixedPriority_ < 0) before.push_back(l.get());
        else if (l->fixedPriority_ > 0) after.push_back(l.get());
        else graph.push_back(l.get());
    }
    auto byPriority = [](EventListener* a, EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->arrival_ < b->arrival_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    if (!graph.empty()) {
        // Rebuilt for each event that has scene-graph listeners, so it reflects the current tree.
        // Without a running scene it stays empty and all of them are dropped.
        std::unordered_map<const Node*, std::size_t> order;
        if (Scene* s = Director::getInstance()->getRunningScene()) collectDrawOrder(s, order);
        // Only nodes in the running scene hear; the top of the drawing first.
        graph.erase(std::remove_if(graph.begin(), graph.end(),
                                   [&](EventListener* l) { return !order.count(l->node_) || !l->node_->isRunning(); }),
                    graph.end());
        // A higher global z hears first, then the node drawn later, then the listener added later.
        // The draw rank thus counts only between nodes of equal global z.
        std::stable_sort(graph.begin(), graph.end(), [&](EventListener* a, EventListener* b) {
            float za = a->node_->getGlobalZOrder(), zb = b->node_->getGlobalZOrder();
            if (za != zb) return za > zb;
            std::size_t oa = order[a->node_], ob = order[b->node_];
            if (oa != ob) return oa > ob;
            return a->arrival_ > b->arrival_;
        });
    }
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!enabled_ || !event) return;
    if (event->getType() == Event::Type::Touch) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }
    ++dispatching_;
    std::vector<EventListener*> targets = ordered(event->getType());
    // A callback may remove listeners or drop the last outside reference to one; these references
    // keep the snapshot valid until the loop ends.
    std::vector<RefPtr<EventListener>> hold(targets.begin(), targets.end());
    for (EventListener* l : targets) {
        if (event->isStopped()) break;
        // Checked again here, since an earlier callback in this loop may have removed or disabled
        // the listener.
        if (!l->registered_ || !l->enabled_) continue;
        event->setCurrentTarget(l->node_);
        switch (event->getType()) {
            case Event::Type::Custom: {
                auto* cl = static_cast<EventListenerCustom*>(l);
                auto* ce = static_cast<EventCustom*>(event);
                // ordered selects by type alone, so every custom listener gets here and the name
                // decides.
                if (cl->name_ == ce->getEventName() && cl->callback_) cl->callback_(ce);
                break;
            }
            case Event::Type::Keyboard: {
                auto* kl = static_cast<EventListenerKeyboard*>(l);
                auto* ke = static_cast<EventKeyboard*>(event);
                auto& cb = ke->isPressed() ? kl->onKeyPressed : kl->onKeyReleased;
                if (cb) cb(ke->getKeyCode(), ke);
                break;
            }
            case Event::Type::Drop: {
                auto* dl = static_cast<EventListenerDrop*>(l);
                if (dl->callback_) dl->callback_(static_cast<EventDrop*>(event));
                break;
            }
            case Event::Type::Touch: break;
        }
    }
    --dispatching_;
    // Listeners added by the callbacks join now and hear the next event, not this one.
    flushAdded();
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    ++dispatching_;
    std::vector<EventListener*> targets = ordered(Event::Type::Touch);
    std::vector<RefPtr<EventListener>> hold(targets.begin(), targets.end());
    Touch* touch = event->getTouch();
    const int id = touch->getId();
    for (EventListener* base : targets) {
        if (event->isStopped()) break;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (!l->registered_ || !l->enabled_) continue;
        event->setCurrentTarget(l->node_);
        bool claimed = false;
        switch (event->getEventCode()) {
            case EventTouch::Code::Began:
                // Returning true claims the touch id for this listener; its moves and its end are
                // delivered to claimants only. Without a begin callback a listener cannot claim.
                if (l->onTouchBegan && l->onTouchBegan(touch, event)) {
                    l->claimed_.insert(id);
                    claimed = true;
                }
                break;
            case EventTouch::Code::Moved:
                if (l->claimed_.count(id)) {
                    claimed = true;
                    if (l->onTouchMoved) l->onTouchMoved(touch, event);
                }
                break;
            case EventTouch::Code::Ended:
            case EventTouch::Code::Cancelled:
                // The claim is gone before the callback runs, and erase returning 0 filters out
                // listeners that never claimed.
                if (l->claimed_.erase(id)) {
                    claimed = true;
                    auto& cb = event->getEventCode() == EventTouch::Code::Ended ? l->onTouchEnded : l->onTouchCancelled;
                    if (cb) cb(touch, event);
                }
                break;
        }
        // A swallowing claimant ends the round. As this already happens on Began, listeners behind
        // it get no chance to claim the touch.
        if (claimed && l->swallow_) break;
    }
    --dispatching_;
    flushAdded();
}

// Runs the callbacks before returning, so userData may point to a local of the caller.
void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    EventCustom e(name, userData);
    dispatchEvent(&e);
}

// Keeps one Touch per id, so all events of a gesture share its start and previous position. A
// second Began for an id that is down and a move or end without a Began are ignored.
void EventDispatcher::dispatchTouch(EventTouch::Code code, int id, const Vec2& location) {
    RefPtr<Touch> touch;
    auto it = touches_.find(id);
    if (code == EventTouch::Code::Began) {
        if (it != touches_.end()) return;  // already down
        touch = RefPtr<Touch>(new Touch(id, location));
        touch->release();  // the RefPtr keeps the only reference
        touches_[id] = touch;
    } else {
        if (it == touches_.end()) return;  // never began
        touch = it->second;
        touch->moveTo(location);
        // Erased before the callbacks run, so one of them may start the same id anew; the local
        // reference keeps the touch alive until the dispatch is over.
        if (code != EventTouch::Code::Moved) touches_.erase(it);
    }
    EventTouch e(code, touch.get());
    dispatchEvent(&e);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    EventKeyboard e(key, pressed);
    dispatchEvent(&e);
}

// The event copies the paths, and it lives on the stack: a callback that needs them later has to
// copy them itself.
void EventDispatcher::dispatchDrop(const std::vector<std::string>& paths, const Vec2& location) {
    EventDrop e(paths, location);
    dispatchEvent(&e);
}

}  // namespace eng
