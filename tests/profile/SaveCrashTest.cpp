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
#include <filesystem>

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

// Saves generation after generation and reports each finished save with one
// byte on the pipe.
[[noreturn]] void saveForever(std::int32_t from, int reportFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
    // The way the game saves: the process-wide profile through the process-wide manager.
    for (std::int32_t g = from;; ++g) {
        *UserData::getInstance() = generation(g);
        if (!SaveManager::getInstance()->save()) ::_exit(3);
        const char done = 'd';
        if (::write(reportFd, &done, 1) != 1) ::_exit(4);
    }
}

class SaveCrashTest : public ProfileFixture {};

TEST_F(SaveCrashTest, KilledMidSaveLeavesTheOldOrTheNewProfile) {
    SaveManager sm;
    ASSERT_TRUE(sm.save(generation(0)));
    std::int32_t last = 0;
    std::mt19937 rng(20261223);
    constexpr int kKills = 300;
    int midSave = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            saveForever(last + 1, report[1]);
        }
        ::close(report[1]);
        // Let a few saves finish, then kill at a random moment of the next
        // one (or between two).
        const int finished = static_cast<int>(rng() % 3);
        for (int i = 0; i < finished; ++i) {
            char done;
            ASSERT_EQ(::read(report[0], &done, 1), 1) << "the saving child failed";
        }
        ::usleep(static_cast<useconds_t>(rng() % 3000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";
        ::close(report[0]);
        if (std::filesystem::exists(sm.getDataPath() + ".tmp")) ++midSave;

        UserData loaded;
        ASSERT_EQ(sm.load(loaded), SaveManager::LoadResult::Loaded) << "after kill " << kill;
        const std::int32_t g = loaded.getTicket();
        // Every finished save is on disk; an unfinished one may or may not be.
        ASSERT_GE(g, last + finished) << "after kill " << kill << " a finished save was lost";
        ASSERT_TRUE(loaded == generation(g)) << "after kill " << kill << " generation " << g << " is not whole";
        last = g;
    }
    // Some kills must have cut a save short (its new file was left behind).
    EXPECT_GT(midSave, 0);
}

}  // namespace
}  // namespace larder::test
