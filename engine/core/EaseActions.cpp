/*
 * Wraps an interval action so that its progress follows a curve. Each create goes through
 * makeEase, which builds a small maker subclass, hands it the inner action and puts it in the
 * autorelease pool. While running, update bends the progress with the virtual ease and passes it
 * to the inner action, which does the real work. Clones are built through create from a clone of
 * the inner action, so two eased actions do not share one.
 */
#include "engine/core/EaseActions.h"

#include "engine/core/Easing.h"

namespace eng {

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

// Takes over the inner action's duration and a reference to it. On null it fails and leaves inner_
// null; the other methods use inner_ unchecked, so an action must not be run after a failed init.
bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    initWithDuration(inner->getDuration());
    inner_ = inner;
    inner_->retain();
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Reverses the order of startWithTarget: the inner action stops before the wrapper.
void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The end is forced to exactly 1, since a curve may miss it: exponentialIn(1) gives 0.999, which
// would leave the inner action just short of its final state.
void ActionEase::update(float t) { inner_->update(t >= 1.0f ? 1.0f : ease(t)); }

namespace {
template <class T>
T* makeEase(ActionInterval* inner) {
    T* e = new T();
    // Null is the one failing input; the half-made object is deleted before it reaches the pool,
    // and create returns null.
    if (!e->initWith(inner)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}
}  // namespace

// initWithAction is protected, so makeEase cannot call it from outside; the maker subclass exposes
// it as initWith and adds no state.
#define ENG_DEFINE_EASE(Name, curve)                                                      \
    namespace {                                                                          \
    struct Name##Maker : Name {                                                          \
        bool initWith(ActionInterval* inner) { return initWithAction(inner); }           \
    };                                                                                   \
    }                                                                                    \
    Name* Name::create(ActionInterval* inner) { return makeEase<Name##Maker>(inner); }   \
    float Name::ease(float t) const { return curve(t); }                                 \
    Name* Name::clone() const { return create(static_cast<ActionInterval*>(inner_->clone())); }

ENG_DEFINE_EASE(EaseSineIn, easing::sineIn)
ENG_DEFINE_EASE(EaseSineOut, easing::sineOut)
ENG_DEFINE_EASE(EaseSineInOut, easing::sineInOut)
ENG_DEFINE_EASE(EaseExponentialIn, easing::exponentialIn)
ENG_DEFINE_EASE(EaseExponentialOut, easing::exponentialOut)
ENG_DEFINE_EASE(EaseExponentialInOut, easing::exponentialInOut)
ENG_DEFINE_EASE(EaseBackIn, easing::backIn)
ENG_DEFINE_EASE(EaseBackOut, easing::backOut)
ENG_DEFINE_EASE(EaseBackInOut, easing::backInOut)
ENG_DEFINE_EASE(EaseQuadraticActionIn, easing::quadIn)
ENG_DEFINE_EASE(EaseQuadraticActionOut, easing::quadOut)
ENG_DEFINE_EASE(EaseQuadraticActionInOut, easing::quadInOut)
#undef ENG_DEFINE_EASE

namespace {
struct EaseRateMaker : EaseRate {
    bool initWith(ActionInterval* inner) { return initWithAction(inner); }
};
struct EaseCustomMaker : EaseCustom {
    bool initWith(ActionInterval* inner) { return initWithAction(inner); }
};
}  // namespace

EaseRate* EaseRate::create(ActionInterval* inner, float rate, Kind kind) {
    EaseRate* e = makeEase<EaseRateMaker>(inner);
    // Rate and kind are set after construction, as makeEase passes nothing but the inner action.
    if (e) {
        e->rate_ = rate;
        e->kind_ = kind;
    }
    return e;
}

float EaseRate::ease(float t) const {
    switch (kind_) {
        case Kind::In: return easing::rateIn(t, rate_);
        case Kind::Out: return easing::rateOut(t, rate_);
        case Kind::InOut: return easing::rateInOut(t, rate_);
    }
    // Reached only by a kind_ outside the enum; progress then stays linear.
    return t;
}

EaseRate* EaseRate::clone() const {
    return create(static_cast<ActionInterval*>(inner_->clone()), rate_, kind_);
}

EaseCustom* EaseCustom::create(ActionInterval* inner, std::function<float(float)> curve) {
    EaseCustom* e = makeEase<EaseCustomMaker>(inner);
    if (e) e->curve_ = std::move(curve);
    return e;
}

// The curve is copied: what it captured by value is duplicated, what it captured by reference
// stays shared.
EaseCustom* EaseCustom::clone() const {
    return create(static_cast<ActionInterval*>(inner_->clone()), curve_);
}

}  // namespace eng
