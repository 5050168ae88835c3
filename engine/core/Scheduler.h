#pragma once
// Timed callbacks, keyed per target, and per-frame updates ordered by
// priority. Everything runs in a fixed order (updates by priority and arrival,
// then timers by arrival), so a run with the same steps repeats exactly.
// A target is any address; it need not be a node in a running scene.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    // Repeat count meaning "for ever".
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls cb every `interval` seconds (0: every frame), first after `delay`,
    // then `repeat` more times (kRepeatForever: until unscheduled). Scheduling
    // an existing key of the target again updates its interval only.
    void schedule(const Callback& cb, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const Callback& cb, void* target, float interval, bool paused, const std::string& key) {
        schedule(cb, target, interval, kRepeatForever, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, void* target) const;

    // Per-frame update, lower priorities first.
    void scheduleUpdate(void* target, int priority, bool paused, const Callback& update);
    void unscheduleUpdate(void* target);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Scales every dt given to update().
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

    // Queues work for the main thread; safe from any thread. Runs at the end
    // of the next update, in the order queued.
    void performFunctionInMainThread(std::function<void()> fn);

    std::size_t getTimerCount() const;

private:
    struct TargetEntry;
    // Fields read every frame come first, on one cache line.
    struct Timer {
        TargetEntry* owner;
        float interval, delay, elapsed = 0;
        unsigned repeat, executed = 0;
        bool useDelay, dead = false;
        Callback callback;
        std::string key;
    };
    struct UpdateEntry {
        TargetEntry* owner;
        int priority;
        Callback callback;
        bool dead = false;
    };
    struct TargetEntry {
        void* target;
        bool paused = false;
        std::vector<Timer*> timers;
        UpdateEntry* update = nullptr;
    };

    TargetEntry* entryFor(void* target, bool paused);
    TargetEntry* findEntry(void* target) const;
    void dropEntryIfUnused(TargetEntry* entry);
    void killTimer(Timer* timer);
    void compact();
    void fire(Timer& t, float dt);

    std::unordered_map<void*, std::unique_ptr<TargetEntry>> targets_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;
    std::vector<void*> maybeUnused_;
    bool updating_ = false;
    bool needsCompaction_ = false;
    float timeScale_ = 1.0f;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;
};

}  // namespace eng
