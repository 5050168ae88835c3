// One frame of an action list holding 500 mixed actions.
#include <benchmark/benchmark.h>

#include "actions/ActionList.h"
#include "actions/BlockIfAction.h"
#include "actions/DelayedAction.h"
#include "actions/FunctionAction.h"
#include "actions/SequenceAction.h"
#include "actions/SpawnAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"

using namespace larder;

namespace {

// Times a single update of an action list at two extremes: one where no action ends and one where
// they all do. The steady list is filled once and stepped again and again, while the finishing
// list is emptied and refilled with the clock paused before each step. Both drain the autorelease
// pool after filling, so that creating and pooling actions stays out of the timed update. The
// callbacks count into a local of the benchmark through a reference, so the list must not outlive
// it.
constexpr int kActions = 500;
constexpr float kDt = 1.0f / 60;

// Long-running side-by-side work, as the board has while tiles fall and
// effects play: nothing finishes, every action is reached each frame.
void fillSteady(ActionList& list, int& counter) {
    for (int i = 0; i < kActions - 1; ++i) {
        switch (i % 3) {
            case 0: list << BlockIfAction::create([&counter](BlockIfAction*) { return ++counter > 0; }, false); break;
            case 1: list << DelayedAction::create(1e9f, FunctionAction::create([] {}), false); break;
            default: list << BlockIfAction::create({}, false); break;
        }
    }
    // Composites block, so one goes last: a sequence walking a spawn.
    auto* spawn = SpawnAction::create();
    // The children go straight into the spawn's vector, so each needs a retain by hand to outlast
    // the pool's clear.
    for (int i = 0; i < 2; ++i) {
        ActionBase* child = WaitAction::create(1e9f);
        child->retain();
        spawn->actions.push_back(child);
    }
    auto* seq = SequenceAction::create();
    seq->pushBack(spawn);
    // The 500th action: the loop above adds 499, of which 167 are counting callbacks.
    list << seq;
}

// A frame in which everything ends: functions, zero delays with payloads,
// wraps, sequences and spawns.
void fillFinishing(ActionList& list, int& counter) {
    for (int i = 0; i < kActions; ++i) {
        switch (i % 5) {
            case 0: list << FunctionAction::create([&counter] { ++counter; }); break;
            case 1: list << DelayedAction::create(0, FunctionAction::create([&counter] { ++counter; }), false); break;
            case 2: {
                auto* wrap = WrapAction::create();
                wrap->pushBack(FunctionAction::create([&counter] { ++counter; }));
                list << wrap;
                break;
            }
            case 3: {
                auto* seq = SequenceAction::create();
                seq->pushBack(FunctionAction::create([&counter] { ++counter; }));
                seq->pushBack(WaitAction::create(0));
                list << seq;
                break;
            }
            default: {
                auto* spawn = SpawnAction::create();
                ActionBase* child = WaitAction::create(0);
                child->retain();
                spawn->actions.push_back(child);
                list << spawn;
                break;
            }
        }
    }
    // The loop adds 100 of each of its five kinds, so this makes 501 top-level actions.
    list << SyncAction::create();
}

void BM_ActionListSteadyFrame(benchmark::State& state) {
    eng::RefPtr<ActionList> list(ActionList::create());
    int counter = 0;
    fillSteady(*list, counter);
    eng::AutoreleasePool::current().clear();
    for (auto _ : state) {
        list->update(kDt);
        benchmark::DoNotOptimize(counter);
    }
    // Read after the loop, so a figure below 500 would show that actions ended and the frames were
    // not steady.
    state.counters["actions"] = static_cast<double>(list->getActionCount());
    // Dropped by hand because counter, declared after list, would otherwise be destroyed first
    // while the callbacks still refer to it.
    list.reset();
    eng::Director::reset();
}
BENCHMARK(BM_ActionListSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_ActionListFinishingFrame(benchmark::State& state) {
    eng::RefPtr<ActionList> list(ActionList::create());
    int counter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Clears whatever the last update left, so that each frame starts from the same 501
        // actions.
        list->removeAllActions();
        fillFinishing(*list, counter);
        eng::AutoreleasePool::current().clear();
        state.ResumeTiming();
        list->update(kDt);
    }
    benchmark::DoNotOptimize(counter);
    list.reset();
    eng::Director::reset();
}
BENCHMARK(BM_ActionListFinishingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
