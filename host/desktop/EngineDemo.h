#pragma once
// A small stand-in scene that exercises the headless engine until the game's
// own scenes exist: tiles drop in with eased moves, a timer reshuffles them,
// and taps push the tile under the finger. Given the same seed and taps, it
// produces the same frames; each frame is summed up in a hash.
#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {
class Scene;
}

namespace larder {

struct DemoTap {
    int frame;  // the frame before which the tap happens
    eng::Vec2 location;
};

struct DemoRun {
    std::vector<std::uint64_t> frameHashes;
    std::size_t tapsClaimed = 0;
};

// The demo's scene, seeded, for a host that runs the frames itself.
eng::Scene* createEngineDemoScene(std::uint32_t seed);

// Runs the demo on the director for `frames` steps of 1/60 s.
DemoRun runEngineDemo(std::uint32_t seed, int frames, const std::vector<DemoTap>& taps);

}  // namespace larder
