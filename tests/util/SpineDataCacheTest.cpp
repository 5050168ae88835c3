/*
 * Exercises a per-thread cache that parses skeletons and atlases once, shares the data and builds
 * animation nodes over it, together with helpers that query those nodes. The fixture searches the
 * supplied test data first and then a scratch directory into which tests write their own files. A
 * failed load comes back as null and leaves its reason in getLastError, which many assertions
 * print. Teardown destroys the cache, so tests start from zero entries.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/media/TextureCache.h"
#include "util/SpineDataCache.h"
#include "util/SpineHelpers.h"

using namespace larder;

namespace fs = std::filesystem;
using eng::Director;
using eng::RefPtr;
using eng::SkeletonAnimation;

namespace {

// One bone placed at x = 10 * the document's number, so entries can be told apart.
std::string skeletonJson(int n) {
    // The offset is in unscaled units: n = 2 gives x = 20, and loading at scale 11 makes it 220.
    return R"({"bones":[{"name":"root"},{"name":"b","parent":"root","x":)" + std::to_string(10 * n) +
           R"(}],"slots":[{"name":"s","bone":"b","attachment":"cloud"}],
           "skins":[{"name":"default","attachments":{"s":{"cloud":{"width":200,"height":100}}}}],
           "animations":{"a":{"bones":{"b":{"rotate":[{"time":0},{"time":1,"value":90}]}}}}})";
}

class SpineDataCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test runs on one machine from writing over each other's files.
        dir = fs::temp_directory_path() / ("larder-spine-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        eng::FileUtils::getInstance()->setSearchPaths(
            {std::string(LARDER_TEST_DATA) + "/skeleton/", dir.string() + "/"});
    }
    void TearDown() override {
        // The cache and the search paths outlive the fixture object, so whatever stayed here would
        // leak into the next test.
        SpineDataCache::destroyInstance();
        Director::reset();
        eng::TextureCache::destroyInstance();
        eng::FileUtils::getInstance()->setSearchPaths({});
        fs::remove_all(dir);
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the lookups are purged. The purge matters for names already asked for, such as
        // missing.atlas, which a test first requests and only then creates.
        std::ofstream(dir / name, std::ios::binary) << text;
        eng::FileUtils::getInstance()->purgeCachedEntries();
    }
    SpineDataCache& cache() { return *SpineDataCache::getInstance(); }
    static void steps(int n) {
        // An eighth of a second is exact in binary, so 8 steps add up to 1 s without rounding
        // drift.
        for (int i = 0; i < n; ++i) Director::getInstance()->step(0.125f);
    }
    fs::path dir;
};

TEST_F(SpineDataCacheTest, ParsesOncePerFileAndScaleAndSharesTheAtlas) {
    eng::SkeletonData* one = cache().getSkeletonDataWithBinary("yunduo.skel", "yunduo.atlas", 1.0f);
    ASSERT_NE(one, nullptr) << cache().getLastError();
    EXPECT_EQ(cache().getSkeletonDataWithBinary("yunduo.skel", "yunduo.atlas", 1.0f), one);
    EXPECT_EQ(cache().getSkeletonDataWithJson("yunduo.json", "yunduo.atlas", 1.0f), one);  // the same file
    EXPECT_EQ(cache().skeletonCount(), 1u);
    eng::SkeletonData* half = cache().getSkeletonDataWithBinary("yunduo.skel", "yunduo.atlas", 0.5f);
    ASSERT_NE(half, nullptr);
    EXPECT_NE(half, one);
    // The scale is baked into the parsed bones, here 25 at scale 0.5. One entry therefore cannot
    // serve two scales.
    EXPECT_FLOAT_EQ(half->bones[1].y, 25);
    EXPECT_EQ(cache().skeletonCount(), 2u);
    // The atlas does not depend on the scale, so both skeletons point to the same one.
    EXPECT_EQ(cache().atlasCount(), 1u);
    EXPECT_EQ(half->atlas, one->atlas);
    SkeletonAnimation* a = cache().createAnimationWithBinary("yunduo.skel", "yunduo.atlas", 1.0f);
    SkeletonAnimation* b = cache().createAnimationWithJson("yunduo.json", "yunduo.atlas", 1.0f);
    ASSERT_TRUE(a && b);
    // Nodes are made anew for each request; only the data beneath them is shared.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getSkeletonData(), one);
    EXPECT_EQ(b->getSkeletonData(), one);
}

TEST_F(SpineDataCacheTest, PathAndScaleNeverRunTogetherInTheKey) {
    // "x1" at scale 1 and "x" at scale 11 both read "x11" when joined as text.
    write("x1", skeletonJson(1));
    write("x", skeletonJson(2));
    eng::SkeletonData* a = cache().getSkeletonDataWithJson("x1", "yunduo.atlas", 1);
    eng::SkeletonData* b = cache().getSkeletonDataWithJson("x", "yunduo.atlas", 11);
    ASSERT_TRUE(a && b) << cache().getLastError();
    EXPECT_NE(a, b);
    EXPECT_FLOAT_EQ(a->bones[1].x, 10);
    // Document 2 has x = 20, times 11 is 220. A key shared with the first request would have
    // returned its entry, with x = 10.
    EXPECT_FLOAT_EQ(b->bones[1].x, 220);
    EXPECT_TRUE(cache().hasSkeleton("x1", 1));
    EXPECT_FALSE(cache().hasSkeleton("x1", 11));
}

TEST_F(SpineDataCacheTest, FailedReadsAreReportedAndNotRemembered) {
    // The text breaks off inside the bones array, so parsing fails although the file itself can be
    // read.
    write("late.json", R"({"bones": [)");
    EXPECT_EQ(cache().getSkeletonDataWithJson("late.json", "yunduo.atlas", 1), nullptr);
    EXPECT_NE(cache().getLastError().find("malformed JSON"), std::string::npos) << cache().getLastError();
    // Creating a node fails along with its data: the caller gets null, not an empty node.
    EXPECT_EQ(cache().createAnimationWithJson("late.json", "yunduo.atlas", 1), nullptr);
    EXPECT_EQ(cache().skeletonCount(), 0u);
    // Once the file is whole, the next request reads it.
    write("late.json", skeletonJson(3));
    EXPECT_NE(cache().getSkeletonDataWithJson("late.json", "yunduo.atlas", 1), nullptr) << cache().getLastError();

    EXPECT_EQ(cache().getSkeletonDataWithJson("yunduo.json", "missing.atlas", 1), nullptr);
    EXPECT_NE(cache().getLastError().find("missing.atlas"), std::string::npos);
    EXPECT_FALSE(cache().hasAtlas("missing.atlas"));
    // A page name and size, then one region with its x, y, width and height. The same atlas name
    // failed a moment ago, so this also shows that a failed atlas is not remembered.
    write("missing.atlas", "yunduo.png\nsize: 64,32\ncloud\nbounds: 0,0,30,20\n");
    EXPECT_NE(cache().getAtlas("missing.atlas"), nullptr);
}

TEST_F(SpineDataCacheTest, ClearingNeverFreesDataANodeStillShows) {
    // The reference keeps only the node alive. The node itself has to hold the skeleton data, and
    // through it the atlas, once the cache lets go.
    RefPtr<SkeletonAnimation> node = cache().createAnimationWithJson("yunduo.json", "yunduo.atlas", 1);
    ASSERT_TRUE(node);
    node->setAnimation(0, "piao", true);
    cache().clear();
    EXPECT_EQ(cache().skeletonCount(), 0u);
    EXPECT_EQ(cache().atlasCount(), 0u);
    node->update(0.5f);  // poses through data and atlas the cache let go of
    eng::Renderer renderer;
    node->draw(renderer, eng::AffineTransform::IDENTITY);
    ASSERT_EQ(renderer.commands().size(), 1u);
    EXPECT_NE(renderer.commands()[0].texture, nullptr);
    EXPECT_NEAR(node->findBone("cloud")->x, 10, 1e-4);
}

TEST_F(SpineDataCacheTest, ClearingOneSkeletonDropsEveryScaleAndAnUnsharedAtlas) {
    write("other.json", skeletonJson(1));
    ASSERT_NE(cache().getSkeletonDataWithBinary("yunduo.skel", "yunduo.atlas", 1), nullptr);
    ASSERT_NE(cache().getSkeletonDataWithBinary("yunduo.skel", "yunduo.atlas", 0.5f), nullptr);
    ASSERT_NE(cache().getSkeletonDataWithJson("other.json", "yunduo.atlas", 1), nullptr);
    ASSERT_NE(cache().getSkeletonDataWithJson("hero.json", "shicai.atlas", 1), nullptr);
    // The atlas stays while another cached skeleton uses it.
    cache().clear("yunduo.skel", "yunduo.atlas");
    EXPECT_FALSE(cache().hasSkeleton("yunduo.skel", 1));
    EXPECT_FALSE(cache().hasSkeleton("yunduo.skel", 0.5f));
    EXPECT_TRUE(cache().hasAtlas("yunduo.atlas"));
    // other.json and hero.json remain; one call took both scales of yunduo.skel.
    EXPECT_EQ(cache().skeletonCount(), 2u);
    cache().clear("other.json", "yunduo.atlas");
    // other.json was the last cached user of this atlas, so the atlas goes with it, while
    // hero.json still keeps shicai.atlas.
    EXPECT_FALSE(cache().hasAtlas("yunduo.atlas"));
    EXPECT_TRUE(cache().hasAtlas("shicai.atlas"));
    EXPECT_EQ(cache().skeletonCount(), 1u);
    cache().clear("never.json", "never.atlas");  // unknown names change nothing
    EXPECT_EQ(cache().skeletonCount(), 1u);
}

TEST_F(SpineDataCacheTest, SpineContainsPointUsesTheBoundsStandingOnTheOrigin) {
    // The cloud shows a 200 x 100 picture centred 50 above the origin.
    SkeletonAnimation* node = cache().createAnimationWithJson("yunduo.json", "yunduo.atlas", 1);
    ASSERT_NE(node, nullptr);
    struct Case {
        eng::Vec2 point;
        bool inside;
    };
    // The box spans x from -100 to 100 and y from 0 to 100. The upper edge belongs to it, so y =
    // 100 is inside and 101 is not.
    const Case cases[] = {{{-99, 50}, true}, {{99, 99}, true},  {{0, -1}, false},
                          {{101, 50}, false}, {{0, 100}, true}, {{0, 101}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isSpineContainPoint(node, c.point), c.inside) << c.point.x << "," << c.point.y;
    node->setPosition(300, 400);
    // The new touch starts with one reference and the RefPtr adds its own; the release below drops
    // the first, leaving the RefPtr as sole owner.
    RefPtr<eng::Touch> touch(new eng::Touch(0, {250, 420}));
    touch->release();
    // A touch is taken in world space: with the node at (300, 400), (250, 420) is (-50, 20) from
    // its origin and inside. Moved to y = 390 it is 10 below the box.
    EXPECT_TRUE(isSpineContainPoint(node, touch.get()));
    touch->moveTo({250, 390});
    EXPECT_FALSE(isSpineContainPoint(node, touch.get()));
    EXPECT_FALSE(isSpineContainPoint(nullptr, eng::Vec2()));
}

TEST_F(SpineDataCacheTest, BoundingBoxTestTakesPolygonsOfAnySize) {
    // A 24-sided star-free polygon: the right half of a circle of radius 50 made of
    // 23 points, closed by the origin. The test point lies by the vertices past the 20th.
    std::string vertices;
    int count = 0;
    for (int i = 0; i <= 22; ++i, ++count) {
        // Runs from straight up to straight down in 22 equal steps: i = 0 gives (0, 50), i = 11
        // gives (50, 0) and i = 22 gives (0, -50).
        float a = eng::kPi / 2 - eng::kPi * i / 22.0f;
        vertices += std::to_string(50 * std::cos(a)) + "," + std::to_string(50 * std::sin(a)) + ",";
    }
    // The earlier pairs each end in a comma, so this last one must not, or the JSON array would be
    // malformed. It puts the 24th vertex at x = -10, which still leaves the test point (-20, 0)
    // outside.
    vertices += "-10,0";
    ++count;
    // Three slots cover the three cases the helper has to tell apart: a bounding box, a picture
    // and no attachment. The vertex count is written from the loop's counter, so it stays in step
    // with the coordinate list.
    write("round.json", R"({"bones":[{"name":"root"}],"slots":[{"name":"box","bone":"root","attachment":"box"},
        {"name":"pic","bone":"root","attachment":"cloud"},{"name":"empty","bone":"root"}],
        "skins":[{"name":"default","attachments":{"box":{"box":{"type":"boundingbox","vertexCount":)" +
                              std::to_string(count) + R"(,"vertices":[)" + vertices + R"(]}},
        "pic":{"cloud":{}}}}]})");
    SkeletonAnimation* node = cache().createAnimationWithJson("round.json", "yunduo.atlas", 1);
    ASSERT_NE(node, nullptr) << cache().getLastError();
    struct Case {
        const char* slot;
        eng::Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {"box", {20, -40}, true},   // near vertices 17..20
        {"box", {5, -45}, true},    // between the 21st and 23rd: a 20-vertex copy loses this part
        {"box", {30, 30}, true},    {"box", {-20, 0}, false}, {"box", {40, -40}, false},
        {"pic", {0, 0}, false},     // a picture, not a bounding box
        {"empty", {0, 0}, false},   {"nope", {0, 0}, false},
    };
    // By distance from the origin, (5, -45) is about 45.3 away and inside the radius of 50, while
    // (40, -40) is about 56.6 away and outside. Slots that are unknown, empty or hold a picture
    // answer false.
    for (const Case& c : cases)
        EXPECT_EQ(isBoundingBoxContainPoint(node, c.slot, c.point), c.inside)
            << c.slot << " " << c.point.x << "," << c.point.y;
}

TEST_F(SpineDataCacheTest, CurrentAnimationNameIsEmptyForAnEmptyTrack) {
    SkeletonAnimation* node = cache().createAnimationWithJson("yunduo.json", "yunduo.atlas", 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(getCurrentAnimationName(node), "");
    // Only track 0 is reported, so an animation on track 1 leaves the name empty.
    node->setAnimation(1, "piao", true);
    EXPECT_EQ(getCurrentAnimationName(node), "");
    node->setAnimation(0, "piao", true);
    EXPECT_EQ(getCurrentAnimationName(node), "piao");
    EXPECT_EQ(getCurrentAnimationName(nullptr), "");
}

TEST_F(SpineDataCacheTest, AutoRemoveTakesTheNodeAwayJustAfterItsFirstLoop) {
    // The reference keeps the node alive after the scene drops it, so that its parent can still be
    // read below.
    RefPtr<SkeletonAnimation> node = cache().createAnimationWithJson("yunduo.json", "yunduo.atlas", 1);
    ASSERT_TRUE(node);
    int earlier = 0;
    node->setCompleteListener([&](eng::TrackEntry*) { ++earlier; });
    // Must come after the first listener is set, since the test shows that this call takes over
    // the single complete-listener slot.
    setSpineAutoRemove(node.get());
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(node.get());
    Director::getInstance()->runWithScene(scene);
    steps(1);  // enters the scene
    node->setAnimation(0, "piao", true);
    steps(8);  // the loop of 1 s completes on this frame
    // The node is still in the scene on the frame its loop completes: the removal is put off so
    // that the node does not leave the tree while its own listener is running.
    EXPECT_EQ(node->getParent(), scene);
    steps(1);  // 0.01 s later, outside the listener
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(earlier, 0);  // the auto-remove listener replaced it
    // Runs past the length of another loop to show that nothing brings the node back.
    steps(9);
    EXPECT_EQ(node->getParent(), nullptr);
}

}  // namespace

namespace {

// Games played side by side keep their skeletons apart: the data's
// reference counts are not atomic, so no thread may see another's entries.
TEST_F(SpineDataCacheTest, EachThreadHasItsOwnCache) {
    eng::SkeletonData* mine = cache().getSkeletonDataWithBinary("yunduo.skel", "yunduo.atlas", 1.0f);
    ASSERT_NE(mine, nullptr) << cache().getLastError();
    const SpineDataCache* mainCache = &cache();
    const SpineDataCache* otherCache = nullptr;
    // A start value that cannot pass for the expected 0 if the thread never wrote it.
    std::size_t seenThere = 99;
    const eng::SkeletonData* theirs = nullptr;
    // Joined at once, so this thread waits while the other writes the captured locals, and reading
    // them afterwards is no data race.
    std::thread([&] {
        otherCache = SpineDataCache::getInstance();
        seenThere = otherCache->skeletonCount();
        theirs = SpineDataCache::getInstance()->getSkeletonDataWithBinary("yunduo.skel", "yunduo.atlas", 1.0f);
        // The cache is per thread, so this destroys only the one made here and must run on this
        // thread.
        SpineDataCache::destroyInstance();
        eng::AutoreleasePool::current().clear();  // no director drains this thread's pool
    }).join();
    // The other cache is gone by now, and so may be its data; both pointers are only compared and
    // must not be followed.
    EXPECT_NE(otherCache, mainCache);
    EXPECT_EQ(seenThere, 0u);
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    // This thread's entry is untouched by the other's going.
    EXPECT_EQ(cache().getSkeletonDataWithBinary("yunduo.skel", "yunduo.atlas", 1.0f), mine);
    EXPECT_EQ(cache().skeletonCount(), 1u);
}

}  // namespace
