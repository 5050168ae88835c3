/*
 * Runs per-frame updates and then timers from two owning lists, while a map of per-target entries
 * holds the paused flag and plain pointers into those lists. Removing something marks it dead and
 * unlinks it from its entry; compact() frees it at the end of update(). This keeps the objects
 * used by the running loops alive when a callback schedules or unschedules, even itself. Functions
 * queued for the main thread run last, once the lists are settled.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::findEntry(void* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second.get();
}

// The paused flag counts only when the entry is created; scheduling more work for a known target
// leaves its current state alone.
Scheduler::TargetEntry* Scheduler::entryFor(void* target, bool paused) {
    auto& slot = targets_[target];
    if (!slot) {
        slot = std::make_unique<TargetEntry>();
        slot->target = target;
        slot->paused = paused;
    }
    return slot.get();
}

// The paused state goes with the entry, so a target that loses its last timer and update forgets
// it was paused.
void Scheduler::dropEntryIfUnused(TargetEntry* entry) {
    if (!entry || !entry->timers.empty() || entry->update) return;
    targets_.erase(entry->target);
}

void Scheduler::schedule(const Callback& cb, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!cb || key.empty()) return;
    TargetEntry* entry = entryFor(target, paused);
    for (Timer* t : entry->timers) {
        if (t->key == key) {
            t->interval = interval;
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->owner = entry;
    timer->key = key;
    timer->callback = cb;
    timer->interval = std::max(0.0f, interval);
    timer->delay = delay;
    timer->repeat = repeat;
    timer->useDelay = delay > 0.0f;
    entry->timers.push_back(timer.get());
    timers_.push_back(std::move(timer));
}

// Unlinks the timer at once, so isScheduled() and getTimerCount() stop seeing it, but leaves the
// object in timers_ for compact(). During an update the entry stays as well, with its target noted
// for a later check.
void Scheduler::killTimer(Timer* timer) {
    timer->dead = true;
    auto& list = timer->owner->timers;
    list.erase(std::find(list.begin(), list.end(), timer));
    needsCompaction_ = true;
    if (updating_)
        maybeUnused_.push_back(timer->owner->target);
    else
        dropEntryIfUnused(timer->owner);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    for (Timer* t : entry->timers) {
        if (t->key == key) {
            killTimer(t);
            // killTimer() has changed the list being walked and may have freed the entry, so the
            // loop cannot go on.
            break;
        }
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    if (entry->update) {
        entry->update->dead = true;
        entry->update = nullptr;
        needsCompaction_ = true;
    }
    // The last kill may drop the entry itself.
    while (TargetEntry* e = findEntry(target)) {
        if (e->timers.empty()) {
            if (updating_) maybeUnused_.push_back(target); else dropEntryIfUnused(e);
            break;
        }
        killTimer(e->timers.back());
    }
}

void Scheduler::unscheduleAll() {
    std::vector<void*> all;
    // Targets are copied first because unscheduling erases entries from the map, which would
    // invalidate the walk.
    for (auto& [target, entry] : targets_) all.push_back(target);
    for (void* t : all) unscheduleAllForTarget(t);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    TargetEntry* entry = findEntry(target);
    if (!entry) return false;
    return std::any_of(entry->timers.begin(), entry->timers.end(),
                       [&](const Timer* t) { return t->key == key; });
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, const Callback& update) {
    TargetEntry* entry = entryFor(target, paused);
    if (entry->update) {
        if (entry->update->priority == priority) {
            entry->update->callback = update;
            return;
        }
        entry->update->dead = true;
        entry->update = nullptr;
        needsCompaction_ = true;
    }
    auto u = std::make_unique<UpdateEntry>();
    u->owner = entry;
    u->priority = priority;
    u->callback = update;
    entry->update = u.get();
    // After every entry of the same or a lower priority: arrival order is kept.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    if (updating_) {
        // Inserting would shift the walk; new entries wait for the next frame at the end.
        pendingUpdates_.push_back(std::move(u));
        return;
    }
    updates_.insert(pos, std::move(u));
}

void Scheduler::unscheduleUpdate(void* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry || !entry->update) return;
    entry->update->dead = true;
    entry->update = nullptr;
    needsCompaction_ = true;
    if (updating_) maybeUnused_.push_back(target); else dropEntryIfUnused(entry);
}

void Scheduler::pauseTarget(void* target) {
    if (TargetEntry* e = findEntry(target)) e->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TargetEntry* e = findEntry(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    TargetEntry* e = findEntry(target);
    return e && e->paused;
}

std::size_t Scheduler::getTimerCount() const {
    std::size_t n = 0;
    for (auto& [target, entry] : targets_) n += entry->timers.size();
    return n;
}

// With delay 1, interval 0.5 and 1.75 elapsed, the callback gets 1, then 0.5 out of the remaining
// 0.75, and 0.25 carries over to the next frame.
void Scheduler::fire(Timer& t, float dt) {
    t.elapsed += dt;
    if (t.useDelay) {
        if (t.elapsed < t.delay) return;
        t.callback(t.delay);
        // The callback may have unscheduled this timer; the object exists until compact(), so the
        // flag can still be read.
        if (t.dead) return;
        t.elapsed -= t.delay;
        t.useDelay = false;
        // The delayed call counts as the first, so repeat 2 ends the timer after three calls in
        // total.
        if (t.repeat != kRepeatForever && ++t.executed > t.repeat) {
            killTimer(&t);
            return;
        }
    }
    // Interval 0 takes whatever has elapsed as its interval, giving one call here; the break below
    // ends the loop, which would otherwise spin on 0 >= 0.
    const float interval = t.interval > 0 ? t.interval : t.elapsed;
    // Catch up when a frame spans several intervals; each call gets the interval.
    while (t.elapsed >= interval) {
        t.callback(interval);
        if (t.dead) return;
        t.elapsed -= interval;
        if (t.repeat != kRepeatForever && ++t.executed > t.repeat) {
            killTimer(&t);
            return;
        }
        if (t.elapsed <= 0.0f) break;
    }
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;
    // Timers scheduled by any callback of this frame, per-frame updates
    // included, wait for the next frame: none of this frame's time passed
    // while they existed.
    const std::size_t timerCount = timers_.size();

    for (std::size_t i = 0, n = updates_.size(); i < n; ++i) {
        UpdateEntry& u = *updates_[i];
        // dead is tested first: an entry unscheduled between updates may already have lost its
        // owner.
        if (!u.dead && !u.owner->paused) u.callback(dt);
    }

    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer& t = *timers_[i];
        // Paused timers gather no elapsed time, so they resume where they stopped.
        if (t.dead || t.owner->paused) continue;
        // The common case: a running interval that does not fire this frame.
        if (!t.useDelay && t.interval > 0 && t.elapsed + dt < t.interval) {
            t.elapsed += dt;
            continue;
        }
        fire(t, dt);
    }

    updating_ = false;
    compact();

    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Taking the list under the lock and running it outside lets a function queue more work
        // without deadlock; that work waits for the next update.
        queued.swap(mainThreadQueue_);
    }
    for (auto& fn : queued) fn();
}

void Scheduler::compact() {
    // Merged before the early return, since new updates must enter the list even when nothing
    // died.
    for (auto& u : pendingUpdates_) {
        if (u->dead) continue;
        auto pos = std::upper_bound(updates_.begin(), updates_.end(), u->priority,
                                    [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
        updates_.insert(pos, std::move(u));
    }
    pendingUpdates_.clear();
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](auto& u) { return u->dead; }),
                   updates_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->dead; }),
                  timers_.end());
    // Entries go last, after the dead timers and updates that point to them. A target may be noted
    // twice; the second lookup then gives null, which is accepted.
    for (void* target : maybeUnused_) dropEntryIfUnused(findEntry(target));
    maybeUnused_.clear();
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    mainThreadQueue_.push_back(std::move(fn));
}

}  // namespace eng
