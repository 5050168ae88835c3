// The desktop host. Until the game scenes exist it runs a short headless
// engine demo and says so.
#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "app/EngineDemo.h"
#include "app/Version.h"
#include "engine/core/Director.h"

int main(int argc, char** argv) {
    CLI::App app{"larder-play: the desktop host"};
    std::string packageDir;
    std::uint32_t seed = 1;
    int frames = 300;
    app.add_option("--package-dir", packageDir, "Folder of the content package");
    app.add_option("--seed", seed, "Seed of the engine's random source");
    app.add_option("--frames", frames, "Frames of 1/60 s to run")->check(CLI::Range(1, 1000000));
    CLI11_PARSE(app, argc, argv);
    fmt::print("larder {}: the game is not built yet; running the headless engine demo.\n",
               larder::versionString());
    const larder::DemoRun run = larder::runEngineDemo(seed, frames, {{60, {360, 600}}, {120, {100, 330}}});
    fmt::print("demo: {} frames with seed {}, {} taps claimed, final frame hash {:016x}\n", frames, seed,
               run.tapsClaimed, run.frameHashes.back());
    eng::Director::reset();
    return 0;
}
