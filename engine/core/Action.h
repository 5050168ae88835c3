#pragma once
// Timed actions on a node. An action is started on a target, stepped once a
// frame by the action manager with the frame's dt, and removed when done.
// A custom action subclasses ActionInterval and overrides startWithTarget,
// update(t) (t runs from 0 to 1) and stop.
#include "engine/core/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;
    virtual bool isDone() const = 0;
    virtual void startWithTarget(Node* target) { target_ = originalTarget_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual void step(float dt) = 0;
    // Progress from 0 to 1 (easings may overshoot either end).
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a known duration, which sequences and spawns can place in time.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    // Advances to `time` seconds after the start (never backwards).
    virtual void stepTo(float time) = 0;

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    bool isDone() const override { return elapsed_ >= duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stepTo(float time) override;
    float getElapsed() const { return elapsed_; }

protected:
    float elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float) override;
    void stepTo(float) override { step(0); }

protected:
    bool done_ = false;
};

}  // namespace eng
