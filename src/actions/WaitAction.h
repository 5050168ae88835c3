#pragma once
// Blocks for a number of seconds of frame time.
#include "actions/ActionBase.h"

namespace larder {

class WaitAction : public ActionBase {
public:
    static WaitAction* create(float seconds);
    void update(float dt) override;
    float getElapsed() const { return elapsed_; }
    float getDuration() const { return duration_; }

private:
    explicit WaitAction(float seconds) : ActionBase(true), duration_(seconds) {}
    float elapsed_ = 0;
    float duration_;
};

}  // namespace larder
