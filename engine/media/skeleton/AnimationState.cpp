/*
 * Plays animations on numbered tracks, with queues, crossfades and listener calls. setAnimation
 * and addAnimation put entries on a track; update moves their clocks, collects fired keys and
 * hands over to queued entries; apply then poses the skeleton. Listener calls wait in pending_ as
 * raw entry pointers until deliver makes them, so replaced entries are kept in ended_ until a
 * later update. Animations that drop out are noted in resets_ for the next apply.
 */
#include "engine/media/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/media/skeleton/Skeleton.h"

namespace eng {
namespace {

// Frame times are summed in float by the caller; a key this close to the
// track time counts as reached.
constexpr double kEpsilon = 1e-5;
// A huge step over a short loop fires at most this many loops' keys.
constexpr double kMaxLoopsPerStep = 1000;
constexpr double kNoCap = std::numeric_limits<double>::infinity();

}  // namespace

float TrackEntry::getAnimationTime() const {
    float duration = animation_->getDuration();
    // fmod runs in double and is narrowed afterwards, so long loops keep their precision: 5.5 s on
    // a 2 s loop gives 1.5.
    if (loop_) return duration > 0 ? static_cast<float>(std::fmod(trackTime_, static_cast<double>(duration))) : 0;
    return std::min(static_cast<float>(trackTime_), duration);
}

AnimationState::~AnimationState() = default;

TrackEntry* AnimationState::newEntry(int track, const Animation* animation, bool loop) {
    auto* e = new TrackEntry();
    e->animation_ = animation;
    e->track_ = track;
    e->loop_ = loop;
    return e;
}

// The pair is ordered: a mix set from one animation to another does not apply the other way round.
float AnimationState::getMix(const Animation* from, const Animation* to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

void AnimationState::setMix(const std::string& from, const std::string& to, float seconds) {
    const Animation* a = data_->findAnimation(from);
    const Animation* b = data_->findAnimation(to);
    // Unknown names are ignored. Entries made earlier keep their mixDuration_, which was read when
    // they were created.
    if (a && b) mixes_[{a, b}] = std::max(0.0f, seconds);
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[track].get();
}

void AnimationState::disposeQueue(TrackEntry& entry) {
    // Queued entries never started, so they get no end; they are kept alive
    // like ended ones in case their creator still holds them.
    std::unique_ptr<TrackEntry> next = std::move(entry.next_);
    while (next) {
        std::unique_ptr<TrackEntry> after = std::move(next->next_);
        ended_.push_back(std::move(next));
        next = std::move(after);
    }
}

// The End record's pointer stays valid because moving the unique_ptr into ended_ does not move the
// entry itself. Clearing a track passes false for resetPose, which leaves the last pose on the
// skeleton.
void AnimationState::endEntry(std::unique_ptr<TrackEntry> entry, bool resetPose) {
    pending_.push_back({Kind::End, entry.get(), {}});
    disposeQueue(*entry);
    if (entry->mixingFrom_) {
        if (resetPose) resets_.push_back(entry->mixingFrom_->animation_);
        ended_.push_back(std::move(entry->mixingFrom_));
    }
    if (resetPose) resets_.push_back(entry->animation_);
    ended_.push_back(std::move(entry));
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    return setAnimation(track, data_->findAnimation(name), loop);
}

TrackEntry* AnimationState::setAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || track < 0 || track >= kMaxTracks) return nullptr;
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1);
    std::unique_ptr<TrackEntry> entry(newEntry(track, animation, loop));
    std::unique_ptr<TrackEntry>& slot = tracks_[track];
    if (slot) {
        entry->mixDuration_ = getMix(slot->animation_, animation);
        if (entry->mixDuration_ > 0) {
            // The old entry ends now but keeps posing under the new one while they crossfade.
            std::unique_ptr<TrackEntry> old = std::move(slot);
            pending_.push_back({Kind::End, old.get(), {}});
            disposeQueue(*old);
            // A track keeps at most one fading entry: when a new animation interrupts a crossfade,
            // the older one is dropped at once and its properties are reset.
            if (old->mixingFrom_) {
                resets_.push_back(old->mixingFrom_->animation_);
                ended_.push_back(std::move(old->mixingFrom_));
            }
            entry->mixingFrom_ = std::move(old);
        } else {
            endEntry(std::move(slot), true);
        }
    }
    TrackEntry* result = entry.get();
    slot = std::move(entry);
    pending_.push_back({Kind::Start, result, {}});
    // Delivery comes last, when the track is complete. A listener may start animations itself and
    // so resize tracks_, so slot must not be used after this call.
    deliver();
    return result;
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return addAnimation(track, data_->findAnimation(name), loop, delay);
}

TrackEntry* AnimationState::addAnimation(int track, const Animation* animation, bool loop, float delay) {
    if (!animation || track < 0 || track >= kMaxTracks) return nullptr;
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1);
    std::unique_ptr<TrackEntry>& slot = tracks_[track];
    std::unique_ptr<TrackEntry> entry(newEntry(track, animation, loop));
    TrackEntry* result = entry.get();
    if (!slot) {
        // An empty track has no earlier clock to wait for, so the entry takes the slot now and
        // counts down by itself. Its Start is reported right away, not after the delay.
        entry->delay_ = entry->delayLeft_ = std::max(0.0f, delay);
        slot = std::move(entry);
        pending_.push_back({Kind::Start, result, {}});
        deliver();
        return result;
    }
    TrackEntry* last = slot.get();
    while (last->next_) last = last->next_.get();
    entry->mixDuration_ = getMix(last->animation_, animation);
    // A delay of zero or less counts from the end of the last entry's current loop, less the mix
    // time: for a 2 s loop at 5 s the loop ends at 6, and a 0.2 s mix gives 5.8. A positive delay
    // is taken as it is, on the last entry's clock.
    if (delay <= 0) {
        double duration = last->animation_->getDuration();
        double complete = duration;
        if (last == slot.get() && last->loop_ && duration > 0)
            complete = duration * (1 + std::floor((last->trackTime_ + kEpsilon) / duration));
        delay = static_cast<float>(std::max(0.0, complete + delay - entry->mixDuration_));
    }
    entry->delay_ = delay;
    last->next_ = std::move(entry);
    return result;
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size()) || !tracks_[track]) return;
    endEntry(std::move(tracks_[track]), false);
    deliver();
}

void AnimationState::clearTracks() {
    for (auto& slot : tracks_)
        if (slot) endEntry(std::move(slot), false);
    // Delivered after the loop, since a listener may resize tracks_ and that must not happen while
    // it is being walked.
    deliver();
}

void AnimationState::advance(TrackEntry& entry, double dt, bool fire) {
    double d = dt * entry.timeScale_;
    if (!std::isfinite(d) || d < 0) d = 0;  // time never runs backwards or to infinity
    if (entry.delayLeft_ > 0) {
        entry.delayLeft_ -= static_cast<float>(d);
        if (entry.delayLeft_ > kEpsilon) return;
        // The part of the step the delay did not use goes to the track: 0.05 left and a step of
        // 0.1 give d = 0.05.
        d = std::max(0.0, -static_cast<double>(entry.delayLeft_));
        entry.delayLeft_ = 0;
    }
    bool first = !entry.advanced_;
    entry.advanced_ = true;
    double prev = entry.trackTime_;
    double now = prev + d;
    entry.trackTime_ = now;
    // A fading entry still moves its clock, so its pose goes on, but it reports nothing more: its
    // End is already queued.
    if (!fire) return;

    // When the next entry takes over inside this step, keys after that point belong to no one.
    double cap = kNoCap;
    if (entry.next_) cap = entry.next_->delay_;
    double high = std::min(now, cap) + kEpsilon;
    // The open lower end keeps a key from firing again in the next step; -1 on the first step lets
    // a key at time 0 fire.
    double low = first ? -1.0 : prev + kEpsilon;  // keys in (low, high] fire
    auto inWindow = [&](double t) { return t > low && t <= high; };

    const Animation& anim = *entry.animation_;
    double duration = anim.getDuration();
    auto fireKeys = [&](double base) {
        for (const EventKey& k : anim.getEvents()) {
            double t = base + k.time;
            if (!inWindow(t)) continue;
            SpineEvent ev{k.data, k.time, k.intValue, k.floatValue, k.stringValue};
            pending_.push_back({Kind::Event, &entry, std::move(ev)});
        }
    };
    auto complete = [&] {
        ++entry.completions_;
        pending_.push_back({Kind::Complete, &entry, {}});
    };

    // The clock runs on past the end, so the end is crossed once, and a queued entry with a delay
    // longer than the animation is still reached.
    if (!entry.loop_) {
        fireKeys(0);
        if (inWindow(duration)) complete();
        return;
    }
    // A zero length would mean dividing by zero below; here each step forward counts as a
    // completion instead.
    if (duration <= 0) {
        if (first) fireKeys(0);
        if (first || d > 0) complete();
        return;
    }
    // Loop numbers stay in double: a very long run must not overflow an integer.
    double startLoop = first ? 0 : std::floor((prev + kEpsilon) / duration);
    double endLoop = std::floor((now + kEpsilon) / duration);
    startLoop = std::max(startLoop, endLoop - kMaxLoopsPerStep);
    // With duration 1 and a step from 0.9 to 1.1, loop 0 fires its keys after 0.9 and completes at
    // 1, then loop 1 fires its keys up to 0.1.
    for (double k = startLoop; k <= endLoop; ++k) {
        double base = k * duration;
        if (base >= cap - kEpsilon && k > 0) break;  // that loop starts after the hand-over
        fireKeys(base);
        if (inWindow(base + duration)) complete();
    }
}

void AnimationState::beginNext(std::unique_ptr<TrackEntry>& slot, double leftover) {
    // slot->next_ must exist. It is taken out first so that ending the old entry does not dispose
    // of the rest of the queue, which hangs on next.
    std::unique_ptr<TrackEntry> next = std::move(slot->next_);
    if (next->mixDuration_ > 0) {
        std::unique_ptr<TrackEntry> old = std::move(slot);
        pending_.push_back({Kind::End, old.get(), {}});
        if (old->mixingFrom_) {
            resets_.push_back(old->mixingFrom_->animation_);
            ended_.push_back(std::move(old->mixingFrom_));
        }
        next->mixingFrom_ = std::move(old);
    } else {
        endEntry(std::move(slot), true);
    }
    next->delayLeft_ = 0;
    TrackEntry* entry = next.get();
    slot = std::move(next);
    pending_.push_back({Kind::Start, entry, {}});
    // Runs after Start is queued, so the entry's keys are reported behind it. Even with no time
    // left over, this fires the keys at time 0.
    advance(*entry, leftover, true);
}

void AnimationState::update(float dt) {
    deliver();  // anything a caller queued without applying
    // Must follow deliver, as records in pending_ may point to entries that are destroyed here.
    ended_.clear();
    double scaled = static_cast<double>(dt) * timeScale_;
    for (auto& slot : tracks_) {
        if (!slot) continue;
        advance(*slot, scaled, true);
        if (TrackEntry* from = slot->mixingFrom_.get()) {
            advance(*from, scaled, false);
            slot->mixTime_ += static_cast<float>(scaled);
            if (slot->mixTime_ >= slot->mixDuration_) {
                resets_.push_back(from->animation_);
                ended_.push_back(std::move(slot->mixingFrom_));
            }
        }
        // Hand over to queued entries whose time has come, carrying the time left over.
        while (slot->next_ && slot->delayLeft_ <= 0 && slot->trackTime_ + kEpsilon >= slot->next_->delay_) {
            double over = std::max(0.0, slot->trackTime_ - slot->next_->delay_);
            // Takes out this entry's own speed, since advance applies the next one's: 0.2 over at
            // speed 2 leaves 0.1.
            double leftover = slot->timeScale_ > 0 ? over / slot->timeScale_ : 0;
            beginNext(slot, leftover);
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    // Resets run before any posing: a property that a running entry still keys is posed again
    // below, and the others stay at the set-up pose.
    for (const Animation* a : resets_) a->resetToSetup(skeleton);
    resets_.clear();
    for (auto& slot : tracks_) {
        // Tracks are posed in ascending order, so at full alpha the higher one wins where two key
        // the same property.
        TrackEntry* e = slot.get();
        if (!e || e->delayLeft_ > 0) continue;
        if (TrackEntry* from = e->mixingFrom_.get()) {
            from->animation_->apply(skeleton, from->getAnimationTime(), from->alpha_);
            // 0.1 s into a 0.4 s mix gives 0.25, the share by which the new entry covers the old
            // one's pose.
            float mix = e->mixDuration_ > 0 ? std::min(1.0f, e->mixTime_ / e->mixDuration_) : 1.0f;
            e->animation_->apply(skeleton, e->getAnimationTime(), mix * e->alpha_);
        } else {
            e->animation_->apply(skeleton, e->getAnimationTime(), e->alpha_);
        }
    }
}

void AnimationState::deliver() {
    if (draining_) return;  // a listener's own calls are delivered by the loop below
    draining_ = true;
    for (std::size_t next = 0; next < pending_.size();) {
        // Moved out rather than referenced, because a listener that adds records may make pending_
        // reallocate.
        Pending p = std::move(pending_[next++]);  // listeners may add more behind it
        TrackEntry* e = p.entry;
        // Copies: a listener may replace itself.
        switch (p.kind) {
            case Kind::Start:
                if (auto fn = e->onStart_) fn(e);
                if (auto fn = onStart_) fn(e);
                break;
            case Kind::Complete:
                if (auto fn = e->onComplete_) fn(e);
                if (auto fn = onComplete_) fn(e);
                break;
            case Kind::End:
                if (auto fn = e->onEnd_) fn(e);
                if (auto fn = onEnd_) fn(e);
                break;
            case Kind::Event:
                if (auto fn = e->onEvent_) fn(e, p.event);
                if (auto fn = onEvent_) fn(e, p.event);
                break;
        }
    }
    pending_.clear();
    draining_ = false;
}

}  // namespace eng
