/*
 * Carries input and notifications from their source to the listeners. An Event holds a type tag, a
 * stop flag and the target of the current call, and its subclasses add the payload. The dispatcher
 * picks listeners by the tag and casts the event to the matching subclass, so tag and class must
 * agree. Touch is the exception among these types: it is reference-counted and lives from one
 * finger's start to its end.
 */
#pragma once
// Events: touches, custom notifications with a payload, keys and dropped files.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;

class Touch : public Ref {
public:
    Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Shifts the last position back, so getDelta covers one move, not the whole gesture: from x 10
    // to 13 to 20 the delta is 7, while the start stays 10.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 start_, previous_, location_;
};

class Event {
public:
    enum class Type { Touch, Custom, Keyboard, Drop };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    // Listeners behind the current one do not receive the event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (scene-graph listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    // The dispatcher sets this before each listener it calls; it is null for listeners with a
    // fixed priority.
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class Code { Began, Moved, Ended, Cancelled };
    EventTouch(Code code, Touch* touch) : Event(Type::Touch), code_(code), touch_(touch) {}
    Code getEventCode() const { return code_; }
    Touch* getTouch() const { return touch_; }

private:
    Code code_;
    // Not retained here; whoever dispatches the event must keep the touch alive meanwhile.
    Touch* touch_;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::Custom), name_(std::move(name)), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    // Passed through untyped and not owned. Sender and listener must agree on the type behind the
    // event name.
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

private:
    std::string name_;
    void* userData_;
};

enum class KeyCode { Unknown, Back, Menu, Enter, Space, Left, Right, Up, Down, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12 };

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

// Files dropped on the window, as full paths.
class EventDrop : public Event {
public:
    // Takes the list by value and moves it in, so the event has its own copy of a caller's list.
    explicit EventDrop(std::vector<std::string> paths, Vec2 location = {})
        : Event(Type::Drop), paths_(std::move(paths)), location_(location) {}
    const std::vector<std::string>& getPaths() const { return paths_; }
    Vec2 getLocation() const { return location_; }

private:
    std::vector<std::string> paths_;
    Vec2 location_;
};

}  // namespace eng
