/*
 * Gives one skeleton animation a pose, a running track, a time scale and two listeners, resets it
 * for reuse, and checks that none of these reach the next animation. The fixture points file
 * lookups at the skeleton test data and clears the shared state afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/media/TextureCache.h"
#include "util/PooledNodeReset.h"
#include "util/SpineDataCache.h"

using namespace larder;

namespace {

class PooledSkeletonResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setSearchPaths({std::string(LARDER_TEST_DATA) + "/skeleton/"});
    }
    void TearDown() override {
        SpineDataCache::destroyInstance();
        eng::Director::reset();
        eng::TextureCache::destroyInstance();
        eng::FileUtils::getInstance()->setSearchPaths({});
    }
};

TEST_F(PooledSkeletonResetTest, ReusedSkeletonStartsFromItsSetupPoseWithoutOldListeners) {
    eng::SkeletonAnimation* node = SpineDataCache::getInstance()->createAnimationWithJson("hero.json", "shicai.atlas", 1);
    ASSERT_NE(node, nullptr);
    int heard = 0;
    node->setCompleteListener([&](eng::TrackEntry*) { ++heard; });
    node->setEndListener([&](eng::TrackEntry*) { ++heard; });
    node->setTimeScale(3);
    node->setAnimation(0, "walk", true);
    node->update(0.25f);
    // Guards the zero check after the reset: if the bone had not turned here, a reset that left
    // the pose alone would pass too.
    ASSERT_NE(node->findBone("body")->rotation, 0);

    larder::resetPooledNodeForReuse(node);
    EXPECT_EQ(heard, 0);  // not even the end of the old track
    EXPECT_EQ(node->getCurrent(), nullptr);
    EXPECT_EQ(node->getTimeScale(), 1);
    EXPECT_EQ(node->findBone("body")->rotation, 0);
    node->setAnimation(0, "jump", false);
    node->update(0.5f);
    EXPECT_EQ(heard, 0);
}

}  // namespace
