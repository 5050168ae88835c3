#pragma once
// Plays animations on numbered tracks. Each track has a current entry and a
// queue of entries that follow it; higher tracks pose over lower ones. Time
// moves only in update(dt); start, completion, end and keyed events are
// queued as time passes and delivered, in the order they happened, by
// deliver() (or at the end of the call that caused them: setting or clearing
// a track).
//
// Timing: a keyed event at time t fires in the update that carries the track
// time from before t to t or past it; completion fires each time a looping
// entry passes the end of its animation, and once for a non-looping one,
// which then holds its last pose and stays current until replaced or cleared.
// A tiny tolerance absorbs the rounding of summed frame times, so 30 frames
// of 1/60 s reach a key at 0.5 s.
//
// An entry stays valid until the update after it ended, so listeners may keep
// and compare the pointer they are given.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/skeleton/Animation.h"
#include "engine/media/skeleton/SkeletonData.h"

namespace eng {

class Skeleton;
class AnimationState;

// A keyed event as it fires: its definition's name and the values the key gave.
struct SpineEvent {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    const std::string& getName() const { return data->name; }
    int getIntValue() const { return intValue; }
    float getFloatValue() const { return floatValue; }
    const std::string& getStringValue() const { return stringValue; }
    float getTime() const { return time; }
};

class TrackEntry {
public:
    using Listener = std::function<void(TrackEntry*)>;
    using EventListener = std::function<void(TrackEntry*, const SpineEvent&)>;

    const Animation* getAnimation() const { return animation_; }
    int getTrackIndex() const { return track_; }
    bool getLoop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // Seconds (of track time) after the previous entry started before this one
    // starts; for a first entry, seconds to wait.
    float getDelay() const { return delay_; }
    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    // How strongly this entry poses over what is below it.
    float getAlpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = alpha; }
    float getMixDuration() const { return mixDuration_; }
    void setMixDuration(float seconds) { mixDuration_ = seconds; }
    // Seconds played since the entry started (after its delay), times its time scale.
    float getTrackTime() const { return static_cast<float>(trackTime_); }
    // Where in the animation the entry is: wrapped for a loop, held at the end otherwise.
    float getAnimationTime() const;
    bool isComplete() const { return completions_ > 0; }
    TrackEntry* getNext() const { return next_.get(); }
    TrackEntry* getMixingFrom() const { return mixingFrom_.get(); }

    // Listeners of this entry alone; they run before the state's.
    void setStartListener(Listener fn) { onStart_ = std::move(fn); }
    void setCompleteListener(Listener fn) { onComplete_ = std::move(fn); }
    void setEndListener(Listener fn) { onEnd_ = std::move(fn); }
    void setEventListener(EventListener fn) { onEvent_ = std::move(fn); }

private:
    friend class AnimationState;
    const Animation* animation_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    float delay_ = 0;
    float delayLeft_ = 0;
    float timeScale_ = 1, alpha_ = 1;
    float mixDuration_ = 0, mixTime_ = 0;
    double trackTime_ = 0;
    bool advanced_ = false;  // the first update includes keys at time 0
    unsigned completions_ = 0;
    std::unique_ptr<TrackEntry> next_;
    std::unique_ptr<TrackEntry> mixingFrom_;
    Listener onStart_, onComplete_, onEnd_;
    EventListener onEvent_;
};

class AnimationState {
public:
    explicit AnimationState(SkeletonData* data) : data_(data) {}
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;
    ~AnimationState();

    // Tracks above this are refused (a typo must not allocate millions).
    static constexpr int kMaxTracks = 64;

    // Replaces what the track plays; null when the animation or track does not exist.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    // Queues after the track's last entry. A delay of 0 or less counts from
    // when that entry completes (its current loop), a positive one from its start.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delay);
    // Ends the track's entries; the pose stays as it was.
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;
    int getTrackCount() const { return static_cast<int>(tracks_.size()); }

    // Crossfade seconds when `to` replaces `from` on a track.
    void setMix(const std::string& from, const std::string& to, float seconds);
    void setDefaultMix(float seconds) { defaultMix_ = seconds; }
    float getMix(const Animation* from, const Animation* to) const;

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void setStartListener(TrackEntry::Listener fn) { onStart_ = std::move(fn); }
    void setCompleteListener(TrackEntry::Listener fn) { onComplete_ = std::move(fn); }
    void setEndListener(TrackEntry::Listener fn) { onEnd_ = std::move(fn); }
    void setEventListener(TrackEntry::EventListener fn) { onEvent_ = std::move(fn); }

    // Moves time on; what happened is delivered by deliver().
    void update(float dt);
    // Poses the skeleton; world transforms are the caller's to update.
    void apply(Skeleton& skeleton);
    // Calls the listeners for what happened, in order. The owner calls it
    // after apply() and the world transforms, so listeners see the new pose.
    void deliver();

private:
    enum class Kind { Start, Complete, End, Event };
    struct Pending {
        Kind kind;
        TrackEntry* entry;
        SpineEvent event;
    };

    TrackEntry* newEntry(int track, const Animation* animation, bool loop);
    void advance(TrackEntry& entry, double dt, bool fire);
    void beginNext(std::unique_ptr<TrackEntry>& slot, double leftover);
    void endEntry(std::unique_ptr<TrackEntry> entry, bool resetPose);
    void disposeQueue(TrackEntry& entry);

    SkeletonData* data_;
    std::vector<std::unique_ptr<TrackEntry>> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> ended_;  // kept for listeners until the next update
    std::vector<const Animation*> resets_;            // animations whose keyed pose goes back to set-up
    // A vector read from the front: it costs nothing until something happens
    // (a node pool holds hundreds of idle skeletons).
    std::vector<Pending> pending_;
    bool draining_ = false;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
    float defaultMix_ = 0;
    float timeScale_ = 1;
    TrackEntry::Listener onStart_, onComplete_, onEnd_;
    TrackEntry::EventListener onEvent_;
};

}  // namespace eng
