// The profile must survive the process being killed in the middle of a save:
// a child process saves in a loop and is killed with SIGKILL at random
// moments; after each kill the parent loads the file and must find a whole
// profile, the last one it saw or a newer one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "ProfileTestSupport.h"
#include "RandomProfile.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder::test {
namespace {

// Generation g of the profile: a full random profile that carries g in its
// ticket count, so the parent can tell which save it found.
UserData generation(std::int32_t g) {
    UserData u = RandomProfile(static_cast<std::uint32_t>(g) * 2654435761u).make();
    u.setTicket(g, false);
    u.normalise();
    return u;
}

[[noreturn]] void saveForever(std::int32_t from) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
    SaveManager sm;
    for (std::int32_t g = from;; ++g) sm.save(generation(g));
}

class SaveCrashTest : public ProfileFixture {};

TEST_F(SaveCrashTest, KilledMidSaveLeavesTheOldOrTheNewProfile) {
    SaveManager sm;
    ASSERT_TRUE(sm.save(generation(0)));
    std::int32_t last = 0;
    std::set<std::int32_t> seen{0};
    std::mt19937 rng(20261223);
    constexpr int kKills = 300;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever(last + 1);
        // From just after the start to a few saves in.
        ::usleep(static_cast<useconds_t>(rng() % 6000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";

        UserData loaded;
        ASSERT_EQ(sm.load(loaded), SaveManager::LoadResult::Loaded) << "after kill " << kill;
        const std::int32_t g = loaded.getTicket();
        ASSERT_GE(g, last) << "after kill " << kill << " an older profile came back";
        ASSERT_TRUE(loaded == generation(g)) << "after kill " << kill << " generation " << g << " is not whole";
        last = g;
        seen.insert(g);
    }
    // The kills must have landed between and inside saves, not only before
    // the first one: the profile moved on many times.
    EXPECT_GT(seen.size(), static_cast<std::size_t>(kKills / 4));
}

}  // namespace
}  // namespace larder::test
