#pragma once
// Timed changes of a progress timer's percentage. On any other target they
// do nothing.
#include "engine/core/Action.h"

namespace eng {

class ProgressTimer;

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressFromTo* clone() const override { return create(duration_, from_, to_); }
    ProgressFromTo* reverse() const { return create(duration_, to_, from_); }

protected:
    ProgressTimer* timer_ = nullptr;
    float from_ = 0, to_ = 0;
};

// From the percentage the timer has when the action starts.
class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    ProgressTo* clone() const override { return create(duration_, end_); }

private:
    float end_ = 0;
};

}  // namespace eng
