/*
 * Builds larger actions out of child actions, which they retain and drive themselves; the children
 * are never handed to the action manager. The interval kinds turn their 0-to-1 progress back into
 * seconds and pass each child its local time through stepTo, then stop it once it is done.
 * RepeatForever has no duration and works from step directly. A child's callback may stop the
 * parent, so target_ is checked again after children have run.
 */
#include "engine/core/CompositeActions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
// Infinity lies past any finite end time, so rounding in summed durations cannot leave the last
// child short of its end.
constexpr float kEnd = std::numeric_limits<float>::infinity();

// Takes one reference per entry kept, which releaseAll gives back in the destructors.
std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : in) {
        if (!a) continue;
        a->retain();
        out.push_back(a);
    }
    return out;
}
void releaseAll(std::vector<FiniteTimeAction*>& v) {
    for (FiniteTimeAction* a : v) a->release();
    v.clear();
}
// The clones are not retained here; the create call that receives the list does that.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : in) out.push_back(a->clone());
    return out;
}
// Progress t mapped to seconds; the end is exact so every child finishes.
float timeAt(float t, float duration) { return t >= 1.0f ? kEnd : std::max(0.0f, t) * duration; }
}  // namespace

// --- Sequence ---------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    s->actions_ = retainAll(actions);
    float d = 0;
    for (FiniteTimeAction* a : s->actions_) d += a->getDuration();
    s->initWithDuration(d);
    s->autorelease();
    return s;
}

Sequence::~Sequence() { releaseAll(actions_); }

Sequence* Sequence::clone() const { return create(cloneAll(actions_)); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStart_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    const float now = timeAt(t, duration_);
    // One update can finish several children. With children of 1 s and 2 s and now at 1.5, the
    // first is stepped to 1 and stopped, then the second starts at 1 and is stepped to 0.5.
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        const float end = currentStart_ + a->getDuration();
        // A child whose end has passed gets exactly its own duration, never more.
        a->stepTo(now >= end ? a->getDuration() : now - currentStart_);
        if (!a->isDone()) break;
        a->stop();
        currentStart_ = end;
        currentStarted_ = false;
        ++current_;
        // A child's callback may have stopped this sequence.
        if (!target_) return;
    }
}

void Sequence::stop() {
    // Only the child in progress needs stopping: earlier ones were stopped as they finished and
    // later ones have not started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// --- Spawn ------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    s->actions_ = retainAll(actions);
    float d = 0;
    // The longest child sets the length, so children of 1 s and 3 s make a spawn of 3 s.
    for (FiniteTimeAction* a : s->actions_) d = std::max(d, a->getDuration());
    s->initWithDuration(d);
    s->autorelease();
    return s;
}

Spawn::~Spawn() { releaseAll(actions_); }

Spawn* Spawn::clone() const { return create(cloneAll(actions_)); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::update(float t) {
    const float now = timeAt(t, duration_);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        // Time is capped at the child's own length: at 2 s, children of 1 s and 3 s are stepped to
        // 1 and 2.
        a->stepTo(std::min(now, a->getDuration()));
        if (a->isDone()) {
            a->stop();
            // Marks the child so that later updates and stop leave it alone.
            finished_[i] = true;
        }
        if (!target_) return;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    // With every child marked finished, a second stop does not stop them again.
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

// --- Repeat -----------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat();
    r->inner_ = action;
    action->retain();
    r->times_ = times;
    r->initWithDuration(action->getDuration() * static_cast<float>(times));
    r->autorelease();
    return r;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    // With zero rounds the inner action is never started.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(float t) {
    const float now = timeAt(t, duration_);
    const float each = inner_->getDuration();
    while (done_ < times_) {
        const float start = each * static_cast<float>(done_);
        // Each round gets time counted from its own start. With rounds of 0.5 s and now at 1.2,
        // two rounds complete and the third is stepped to 0.2.
        inner_->stepTo(now >= start + each ? each : now - start);
        if (!inner_->isDone()) break;
        inner_->stop();
        ++done_;
        if (!target_) return;
        if (done_ < times_) {
            inner_->startWithTarget(target_);
            // A zero-length inner action repeats once per step, not all at once.
            if (each <= 0 && now != kEnd) break;
        }
    }
}

void Repeat::stop() {
    if (done_ < times_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// --- RepeatForever --------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    // clone is declared to return a FiniteTimeAction, so the cast relies on an interval action
    // cloning to another interval action.
    return create(static_cast<ActionInterval*>(inner_->clone()));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // A callback during the step may have stopped this action, and then no new round may begin.
    if (!inner_->isDone() || !target_) return;
    // Carry the time past the end into the next round.
    const float over = inner_->getElapsed() - inner_->getDuration();
    // The excess had to be read before this point, because restarting sets the elapsed time back
    // to zero.
    inner_->stop();
    inner_->startWithTarget(target_);
    // Whole rounds inside the excess are skipped, not played: for a 1 s action, 2.3 s over steps
    // the new round by 0.3 s.
    if (over > 0 && inner_->getDuration() > 0) inner_->step(std::fmod(over, inner_->getDuration()));
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

}  // namespace eng
