// Advancing the four particle systems a busy board shows at once by one
// 60 Hz frame, each kept full so every frame emits and ages a whole set.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/media/particles/ParticleSystemQuad.h"

namespace {

// Fills the fields for both modes, whichever is chosen, so the two kinds share one set of numbers.
eng::ParticleSettings settings(int count, eng::ParticleSettings::Mode mode) {
    eng::ParticleSettings s;
    s.maxParticles = count;
    s.duration = -1;
    s.life = 1;
    s.lifeVar = 0.3f;
    s.mode = mode;
    s.speed = 120;
    s.speedVar = 40;
    s.angleVar = 180;
    s.gravity = eng::Vec2(0, -80);
    s.radialAccel = 10;
    s.startRadius = 60;
    s.endRadius = 0;
    s.rotatePerSecond = 90;
    s.startSize = 12;
    s.endSize = 2;
    // Emitting count particles per average life balances births and deaths near the maximum: 200
    // with a life of 1 second is 200 a second, or about 3.3 a frame.
    s.emissionRate = static_cast<float>(count) / s.life;
    return s;
}

// Two systems run in gravity mode and two in radius mode, in turn.
void BM_AdvanceFourSystems(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<eng::RefPtr<eng::ParticleSystemQuad>> systems;
    for (int i = 0; i < 4; ++i)
        systems.emplace_back(eng::ParticleSystemQuad::createWithSettings(
            settings(count, i % 2 ? eng::ParticleSettings::Mode::Radius : eng::ParticleSettings::Mode::Gravity)));
    // 90 frames are 1.5 seconds, longer than the longest life of 1.3, so the timing starts with
    // particles of mixed ages rather than during the first filling.
    for (int warm = 0; warm < 90; ++warm)
        for (auto& ps : systems) ps->update(1.0f / 60);
    for (auto _ : state) {
        for (auto& ps : systems) ps->update(1.0f / 60);
        benchmark::DoNotOptimize(systems[0]->getParticleCount());
    }
    // An item is one system advanced by one frame, not one particle.
    state.SetItemsProcessed(state.iterations() * 4);
    systems.clear();
    eng::Director::reset();
}
BENCHMARK(BM_AdvanceFourSystems)->Arg(50)->Arg(200);

}  // namespace
