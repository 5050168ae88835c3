#pragma once
// Actions that take no time: they act in the frame they are reached.
#include <functional>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace eng {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float) override;
    CallFunc* clone() const override;

private:
    std::function<void()> fn_;
};

// Calls back with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float) override;
    CallFuncN* clone() const override;

private:
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float) override;
    Show* clone() const override { return create(); }
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float) override;
    Hide* clone() const override { return create(); }
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float) override;
    ToggleVisibility* clone() const override { return create(); }
};

// Removes the target from its parent (with cleanup unless asked otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float) override;
    RemoveSelf* clone() const override { return create(cleanup_); }

private:
    bool cleanup_ = true;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float) override;
    Place* clone() const override { return create(position_); }

private:
    Vec2 position_;
};

}  // namespace eng
