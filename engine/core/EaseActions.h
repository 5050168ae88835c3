/*
 * Declares the eased actions: a common base that owns and drives the inner action, and subclasses
 * that supply the curve through ease. Most curves are fixed and come from a macro, while EaseRate
 * and EaseCustom carry their curve as data. Instances come from the static create functions, which
 * return null for a null inner action.
 */
#pragma once
// An eased action runs an inner action with its progress passed through a curve.
#include <functional>

#include "engine/core/Action.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Borrowed: the wrapper keeps the reference, so retain the result to use it beyond the
    // wrapper's life.
    ActionInterval* getInnerAction() const { return inner_; }
    // Maps linear progress to eased progress. Results may leave 0..1, as the back curves do, and
    // reach the inner action unclamped.
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(ActionInterval* inner);
    // Holds one reference, taken in initWithAction and released in the destructor.
    ActionInterval* inner_ = nullptr;
};

// One class per curve; each is created from the inner action.
#define ENG_DECLARE_EASE(Name)                                     \
    class Name : public ActionEase {                               \
    public:                                                        \
        static Name* create(ActionInterval* inner);                \
        float ease(float t) const override;                        \
        Name* clone() const override;                              \
    };
ENG_DECLARE_EASE(EaseSineIn)
ENG_DECLARE_EASE(EaseSineOut)
ENG_DECLARE_EASE(EaseSineInOut)
ENG_DECLARE_EASE(EaseExponentialIn)
ENG_DECLARE_EASE(EaseExponentialOut)
ENG_DECLARE_EASE(EaseExponentialInOut)
ENG_DECLARE_EASE(EaseBackIn)
ENG_DECLARE_EASE(EaseBackOut)
ENG_DECLARE_EASE(EaseBackInOut)
ENG_DECLARE_EASE(EaseQuadraticActionIn)
ENG_DECLARE_EASE(EaseQuadraticActionOut)
ENG_DECLARE_EASE(EaseQuadraticActionInOut)
#undef ENG_DECLARE_EASE

// t^rate and its mirrors.
class EaseRate : public ActionEase {
public:
    enum class Kind { In, Out, InOut };
    // With rate 2 and t 0.25, In gives 0.0625, Out 0.5 and InOut 0.125. A rate above 0 keeps the
    // ends at 0 and 1.
    static EaseRate* create(ActionInterval* inner, float rate, Kind kind);
    float ease(float t) const override;
    EaseRate* clone() const override;

private:
    float rate_ = 2;
    Kind kind_ = Kind::In;
};

// Any curve given as a function.
class EaseCustom : public ActionEase {
public:
    static EaseCustom* create(ActionInterval* inner, std::function<float(float)> curve);
    // An empty function means linear progress.
    float ease(float t) const override { return curve_ ? curve_(t) : t; }
    EaseCustom* clone() const override;

private:
    std::function<float(float)> curve_;
};

}  // namespace eng
