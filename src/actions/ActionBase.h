#pragma once
// One step of an action list: an object that is started once, updated each
// frame it is reached and ended once it reports done. Whether it blocks the
// steps behind it is fixed when it is made.
#include <functional>

#include "engine/core/Ref.h"

namespace larder {

class ActionList;

class ActionBase : public eng::Ref {
public:
    explicit ActionBase(bool blocking) : blocking_(blocking) {}
    ~ActionBase() override;

    // One frame of work; sets done when finished.
    virtual void update(float dt) = 0;
    // Called once before the first update; the base calls onStartCallback.
    virtual void onStart();
    // Called once after the action is done and left its list; the base
    // calls onEndCallback. Removed or discarded actions are never ended.
    virtual void onEnd();

    // Starts the action on first use, then updates it. Composite actions
    // drive their children through this.
    void updateAction(float dt);

    bool isDone() const { return done_; }
    bool isBlocking() const { return blocking_; }
    bool isStarted() const { return started_; }
    void setStarted(bool started) { started_ = started; }

    // The list the action was last inserted into, while it is in there (an
    // action sits in one list at a time).
    ActionList* getOwner() const { return owner_; }
    void setOwner(ActionList* owner) { owner_ = owner; }

    // -1 means "no id"; users pick small numbers to find the action again.
    int getId() const { return id_; }
    void setId(int id) { id_ = id; }

    std::function<void()> onStartCallback;
    std::function<void()> onEndCallback;

protected:
    void setDone() { done_ = true; }

private:
    bool done_ = false;
    bool blocking_;
    bool started_ = false;
    ActionList* owner_ = nullptr;
    int id_ = -1;
};

}  // namespace larder
