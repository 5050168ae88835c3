// Skeletal animations: reading a large skeleton with its atlas, and
// advancing (and drawing) the hundred skeleton nodes a busy map or board
// shows by one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Renderer.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/skeleton/SkeletonJson.h"

namespace {

// Lays out 40-pixel cells, fifty to a row, so a row takes 2000 of the page's 2048 pixels. Region
// 123 lands at x = 920, y = 80. Each region whose index divides by 3 is marked as rotated, so that
// the reader handles both kinds.
std::string atlasText(int regions) {
    std::string s = "page.png\nsize: 2048,2048\nfilter: Linear,Linear\n";
    for (int i = 0; i < regions; ++i)
        s += fmt::format("r{}\nbounds: {},{},40,40\n{}", i, (i % 50) * 40, (i / 50) * 40, i % 3 ? "" : "rotate: 90\n");
    return s;
}

// A tree of bones (each under the one half its index), a slot and region per
// bone, and animations keying rotation, translation, scale and colour with
// Bezier curves, plus events.
std::string skeletonText(int bones, int animations, int keys) {
    std::string s = R"({"skeleton":{"spine":"4.1.20"},"bones":[{"name":"b0"})";
    // The parent's index i / 2 is smaller than i for every i from 1 up, so a parent is listed
    // before its children: b5 hangs under b2, and b2 under b1.
    for (int i = 1; i < bones; ++i)
        s += fmt::format(R"(,{{"name":"b{}","parent":"b{}","x":{},"y":3,"rotation":{}}})", i, i / 2, i % 7, i * 5 % 360);
    s += R"(],"slots":[)";
    for (int i = 0; i < bones; ++i)
        s += fmt::format(R"({}{{"name":"s{}","bone":"b{}","attachment":"a"}})", i ? "," : "", i, i);
    s += R"(],"skins":[{"name":"default","attachments":{)";
    // The attachment is called "a" in each slot, and its path picks the region. The remainder by
    // 200 keeps the path within the 200 regions that the callers' atlas has, so bone 203 would
    // reuse r3. The bounding box adds a second attachment type to read.
    for (int i = 0; i < bones; ++i)
        s += fmt::format(R"({}"s{}":{{"a":{{"path":"r{}","width":40,"height":40}},"box":{{"type":"boundingbox","vertexCount":4,"vertices":[0,0,9,0,9,9,0,9]}}}})",
                         i ? "," : "", i, i % 200);
    s += R"(}}],"events":{"step":{"int":1},"hit":{"string":"x"}},"animations":{)";
    for (int a = 0; a < animations; ++a) {
        s += fmt::format(R"({}"anim{}":{{"bones":{{)", a ? "," : "", a);
        // Only every fourth bone is keyed: 200 bones give 50 animated ones in each animation.
        for (int b = 0; b < bones; b += 4) {
            s += fmt::format(R"({}"b{}":{{"rotate":[)", b ? "," : "", b);
            for (int k = 0; k < keys; ++k) {
                // Keys are 0.1 s apart, and the curve's two control points lie 0.03 s inside the
                // interval. For k = 2 the key is at about 0.2 and the curve is about [0.23, 0,
                // 0.27, 30], where 30 is the value of the next key.
                float t0 = k * 0.1f, t1 = t0 + 0.1f;
                s += fmt::format(R"({}{{"time":{},"value":{},"curve":[{},0,{},{}]}})", k ? "," : "", t0, k * 10,
                                 t0 + 0.03f, t1 - 0.03f, (k + 1) * 10);
            }
            s += R"(],"translate":[)";
            for (int k = 0; k < keys; ++k)
                s += fmt::format(R"({}{{"time":{},"x":{},"y":{}}})", k ? "," : "", k * 0.1f, k, -k);
            s += R"(],"scale":[{"x":1,"y":1},{"time":0.5,"x":1.2,"y":0.8,"curve":"stepped"},{"time":1}]})";
        }
        // Names slot s1, so the skeleton needs at least two bones.
        s += R"(},"slots":{"s1":{"rgba":[{"color":"ffffffff"},{"time":1,"color":"ff000080"}]}},"events":[)";
        // k takes even values only, so k % 4 alternates between 0 and 2 and the events go step,
        // hit, step, hit.
        for (int k = 0; k < keys; k += 2)
            s += fmt::format(R"({}{{"time":{},"name":"{}"}})", k ? "," : "", k * 0.1f, k % 4 ? "hit" : "step");
        s += "]}";
    }
    s += "}}";
    return s;
}

void BM_ReadLargeSkeletonAndAtlas(benchmark::State& state) {
    const std::string atlas = atlasText(200);
    const std::string json = skeletonText(static_cast<int>(state.range(0)), 30, 10);
    // The pool is cleared inside the timed loop. Otherwise the autoreleased objects of each pass
    // would pile up, and as it stands the time includes freeing them.
    for (auto _ : state) {
        eng::Atlas* a = eng::Atlas::createWithText(atlas, "", nullptr);
        eng::SkeletonJson reader(a);
        benchmark::DoNotOptimize(reader.readSkeletonData(json));
        eng::AutoreleasePool::current().clear();
    }
    // Counts both texts, so the reported throughput is for atlas and skeleton together.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(atlas.size() + json.size()));
}
BENCHMARK(BM_ReadLargeSkeletonAndAtlas)->Arg(200)->Unit(benchmark::kMillisecond);

// A hundred nodes that share one skeleton data, prepared once for the advancing and drawing
// benchmarks. The RefPtr members keep the data and the nodes alive after the autorelease pool is
// cleared.
struct Hundred {
    Hundred() {
        eng::Atlas* atlas = eng::Atlas::createWithText(atlasText(200), "", nullptr);
        eng::SkeletonJson reader(atlas);
        data = reader.readSkeletonData(skeletonText(12, 4, 10));  // the size of a hero or a judge
        for (int i = 0; i < 100; ++i) {
            nodes.emplace_back(eng::SkeletonAnimation::createWithData(data.get()));
            // i % 4 gives anim0 to anim3, exactly the four animations requested above; change the
            // two numbers together.
            nodes.back()->setAnimation(0, fmt::format("anim{}", i % 4), true);
            // The offsets run from 0 to 99 * 0.013 = 1.287 s, so the nodes do not all cross the
            // same keys in the same frame.
            nodes.back()->update(i * 0.013f);  // spread the nodes over their loops
        }
        eng::AutoreleasePool::current().clear();
    }
    // Nodes go before the data they play, and both before the director is reset. Left to the
    // members' own destructors, they would be released only after the reset.
    ~Hundred() {
        nodes.clear();
        data.reset();
        eng::Director::reset();
    }
    eng::RefPtr<eng::SkeletonData> data;
    std::vector<eng::RefPtr<eng::SkeletonAnimation>> nodes;
};

void BM_AdvanceHundredNodes(benchmark::State& state) {
    Hundred h;
    for (auto _ : state) {
        for (auto& n : h.nodes) n->update(1.0f / 60);
        // Reading a bone's world position makes the result of the update observable. b3 exists
        // because the skeleton has 12 bones.
        benchmark::DoNotOptimize(h.nodes[0]->findBone("b3")->worldX);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_AdvanceHundredNodes)->Unit(benchmark::kMicrosecond);

// Measures only the filling of the command list: the pose is never advanced and no backend draws
// the commands.
void BM_DrawHundredNodes(benchmark::State& state) {
    Hundred h;
    eng::Renderer renderer;
    for (auto _ : state) {
        // Without this the list would grow by a hundred nodes' commands in each iteration, and
        // later iterations would not measure the same work.
        renderer.clear();
        for (auto& n : h.nodes) n->draw(renderer, eng::AffineTransform::IDENTITY);
        benchmark::DoNotOptimize(renderer.commands().size());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_DrawHundredNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
