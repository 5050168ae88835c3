#pragma once
// Waits, then puts its payload into the owner list right behind itself, so
// that the payload starts in the same frame. Works on its owner list: use it
// directly in an ActionList, not inside a sequence or spawn.
#include "actions/ActionBase.h"

namespace larder {

class DelayedAction : public ActionBase {
public:
    // The payload may be null (the action is then a plain delay).
    static DelayedAction* create(float seconds, ActionBase* payload, bool blocking);
    ~DelayedAction() override;

    void update(float dt) override;
    ActionBase* getPayload() const { return payload_; }

private:
    DelayedAction(float seconds, ActionBase* payload, bool blocking);

    ActionBase* payload_;
    float elapsed_ = 0;
    float delay_;
};

}  // namespace larder
