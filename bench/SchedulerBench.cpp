// One frame of the scheduler with many keyed timers, and of the action
// manager with many running actions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace {

// 10,000 timers on 1,000 targets, ten keys each, with mixed intervals: the
// per-second clocks of a busy screen plus per-frame ones.
void BM_SchedulerTenThousandKeyedTimers(benchmark::State& state) {
    eng::Scheduler scheduler;
    std::vector<int> targets(1000);
    long fired = 0;
    for (std::size_t t = 0; t < targets.size(); ++t)
        for (int k = 0; k < 10; ++k) {
            const float interval = (k == 0) ? 0.0f : 0.1f * static_cast<float>(k);
            scheduler.schedule([&fired](float) { ++fired; }, &targets[t], interval, false, "key" + std::to_string(k));
        }
    for (auto _ : state) scheduler.update(1.0f / 60);
    benchmark::DoNotOptimize(fired);
    state.counters["timers"] = static_cast<double>(scheduler.getTimerCount());
}
BENCHMARK(BM_SchedulerTenThousandKeyedTimers)->Unit(benchmark::kMicrosecond);

void BM_ActionsOnFiveHundredNodes(benchmark::State& state) {
    eng::Director::reset();
    eng::Director* d = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    d->runWithScene(scene);
    for (int i = 0; i < 500; ++i) {
        eng::Node* n = eng::Node::create();
        scene->addChild(n);
        n->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::EaseSineInOut::create(eng::MoveBy::create(0.5f, {10, 0})), eng::ScaleTo::create(0.25f, 1.1f),
             eng::DelayTime::create(0.1f), eng::MoveBy::create(0.5f, {-10, 0})})));
    }
    for (auto _ : state) d->getActionManager()->update(1.0f / 60);
    eng::Director::reset();
}
BENCHMARK(BM_ActionsOnFiveHundredNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
