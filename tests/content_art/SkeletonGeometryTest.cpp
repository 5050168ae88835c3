// Where effect skeletons reach, as the game relies on it when it scales and
// places them: a flamer's jet starts at the flamer and reaches 8 cells at
// scale 1 (the game scales it by 0.125 a cell), a line sweep from the centre
// cell spans the board, a lightning bolt is 330 px long at scale 1 (scaled by
// distance / 330), and a skill banner whose origin is the screen's corner
// covers the screen's width.
#include <string>

#include <gtest/gtest.h>

#include "archive/MPQFileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/media/skeleton/Animation.h"
#include "engine/media/skeleton/Skeleton.h"
#include "engine/media/skeleton/SkeletonData.h"
#include "util/SpineDataCache.h"

using namespace larder;

namespace {

class SkeletonGeometryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string package = std::string(LARDER_BINARY_DIR) + "/package/";
        eng::FileUtils::getInstance()->setPackagePath(package);
        mounted = MPQFileUtils::initMPQFileUtils(package + "data.mpq");
        for (const std::string& p : MPQFileUtils::gameSearchPaths()) eng::FileUtils::getInstance()->addSearchPath(p);
    }
    static void TearDownTestSuite() {
        SpineDataCache::destroyInstance();
        MPQFileUtils::uninstall();
        eng::FileUtils::setInstance(nullptr);
        eng::Director::reset();
    }
    static bool mounted;
};
bool SkeletonGeometryTest::mounted = false;

struct Reach {
    const char* skeleton;
    const char* animation;
    float time;                    // a moment when the effect is at full size
    float minX, maxX, minY, maxY;  // expected bounds in skeleton space
    bool exactX, exactY;           // else the bounds need only lie within
};

const Reach kReaches[] = {
    {"Paotai_huo", "penhuo_HS", 0.3f, 0, 640, -35, 35, true, true},
    {"Paotai_huo", "penhuo_X", 0.3f, 0, 905, -35, 35, true, true},
    {"Dao_guang", "animation", 0.15f, -360, 360, -30, 30, true, false},
    {"Shan_dian", "animation", 0.299f, -30, 30, 0, 330, false, true},
    {"texie", "1", 0.5f, 0, 720, 0, 1280, true, false},
};
constexpr float kSlack = 12;  // px

TEST_F(SkeletonGeometryTest, EffectsReachWhereTheGameScalesThemTo) {
    ASSERT_TRUE(mounted);
    for (const Reach& r : kReaches) {
        SCOPED_TRACE(std::string(r.skeleton) + " " + r.animation);
        const std::string base = r.skeleton;
        eng::SkeletonData* data =
            SpineDataCache::getInstance()->getSkeletonDataWithJson(base + ".json", base + ".atlas", 1.0f);
        ASSERT_NE(data, nullptr) << SpineDataCache::getInstance()->getLastError();
        const eng::Animation* anim = data->findAnimation(r.animation);
        ASSERT_NE(anim, nullptr);
        eng::Skeleton skeleton(data);
        skeleton.setToSetupPose();
        anim->apply(skeleton, r.time, 1.0f);
        skeleton.updateWorldTransform();
        eng::Rect box;
        ASSERT_TRUE(skeleton.getBounds(&box)) << "nothing shows";
        auto check = [](bool exact, float got, float want, bool low) {
            if (exact)
                EXPECT_NEAR(got, want, kSlack);
            else if (low)
                EXPECT_GE(got, want - kSlack);
            else
                EXPECT_LE(got, want + kSlack);
        };
        check(r.exactX, box.getMinX(), r.minX, true);
        check(r.exactX, box.getMaxX(), r.maxX, false);
        check(r.exactY, box.getMinY(), r.minY, true);
        check(r.exactY, box.getMaxY(), r.maxY, false);
    }
}

}  // namespace
