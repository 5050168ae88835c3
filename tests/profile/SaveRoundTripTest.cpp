#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "RandomProfile.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder::test {
namespace {

class SaveRoundTripTest : public ProfileFixture {};

// Any profile, with any values in any member, saves and loads to an equal
// profile; only the mission lists come back at their fixed length of nine.
TEST_F(SaveRoundTripTest, RandomProfilesLoadBackEqual) {
    SaveManager sm;
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        UserData original = RandomProfile(seed).make();
        ASSERT_TRUE(sm.save(original)) << seed;
        UserData loaded = RandomProfile(seed + 100000).make();  // start from other values
        ASSERT_EQ(sm.load(loaded), SaveManager::LoadResult::Loaded) << seed;
        original.normalise();
        ASSERT_EQ(loaded.missionCompleteList_.size(), 9u);
        ASSERT_EQ(loaded.missionRewardsGet_.size(), 9u);
        ASSERT_TRUE(loaded == original) << "seed " << seed << "\n" << SaveManager::writeDocument(original);
        // The same bytes again: loading and saving is stable.
        EXPECT_EQ(SaveManager::writeDocument(loaded), SaveManager::writeDocument(original)) << seed;
    }
}

}  // namespace
}  // namespace larder::test
