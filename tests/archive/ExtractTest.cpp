/*
 * Tests the copying of packaged resources into the writable folder, first through the plain
 * function extractFile and then through ExtractResourceHelper, whose copies run as queued jobs.
 * The fixture points FileUtils at a scratch directory that holds a package folder but no writable
 * folder yet. A request to the helper only starts the work, so the tests call waitForAsyncJobs
 * before they read the outcome. Helper and FileUtils are both reached through global instances,
 * which is why they are reset around each test.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

#include "TempDir.h"
#include "archive/AsyncJob.h"
#include "archive/ExtractResource.h"
#include "engine/core/FileUtils.h"

using namespace larder;

namespace {
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds the worker until released, so that a test can see a job queued behind it.
class Gate : public IRunnable {
public:
    struct State {
        std::mutex m;
        std::condition_variable cv;
        // Guarded by m. The wait checks this flag and not just the signal, so a release that comes
        // before the worker reaches execute is not lost.
        bool open = false;
    };
    // The state is borrowed and must outlive the job; the test therefore waits for all jobs before
    // its local State goes out of scope.
    explicit Gate(State* s) : s_(s) {}
    void execute() override {
        std::unique_lock lock(s_->m);
        s_->cv.wait(lock, [this] { return s_->open; });
    }
    static void release(State* s) {
        {
            std::lock_guard lock(s->m);
            s->open = true;
        }
        s->cv.notify_all();
    }

private:
    State* s_;
};
}  // namespace

class Extract : public ::testing::Test {
protected:
    Extract() : dir("extract") {}
    void SetUp() override {
        eng::FileUtils::setInstance(nullptr);
        eng::FileUtils* fu = eng::FileUtils::getInstance();
        // Absolute paths, as on the desktop: the package is a folder.
        fu->setPackagePath(dir.str() + "package");
        fu->setWritablePath(dir.str() + "writable");
        fu->setDefaultResourceRootPath(dir.str() + "package");
        std::filesystem::create_directories(dir.path() / "package");
        // A helper remembers a failed copy and then copies nothing more, so one left over from
        // another test would spoil this one.
        ExtractResourceHelper::dispose();
    }
    void TearDown() override {
        ExtractResourceHelper::dispose();
        eng::FileUtils::setInstance(nullptr);
    }
    // Path of a target below the writable folder. Since SetUp does not create that folder, a
    // successful copy also shows that extraction makes it.
    std::string w(const std::string& name) const { return dir.str() + "writable/" + name; }
    TempDir dir;
};

TEST_F(Extract, CopiesInChunksOf4096AndReportsProgress) {
    auto bytes = randomBytes(10000, 9);
    dir.write("package/data.mpq", bytes);
    CProgressData progress;
    std::vector<int> seen;
    ASSERT_TRUE(extractFile(dir.str() + "package/data.mpq", w("data.mpq"), &progress,
                            [&](int done) { seen.push_back(done); }));
    // The callback gets the running total, not the chunk size: two full chunks reach 8192 and the
    // last one adds the remaining 1808 bytes.
    EXPECT_EQ(seen, (std::vector<int>{4096, 8192, 10000}));
    EXPECT_EQ(progress.getTotal(), 10000);
    EXPECT_EQ(progress.getDone(), 10000);
    EXPECT_EQ(readText(w("data.mpq")), std::string(bytes.begin(), bytes.end()));
    // The copy grows under a .part name, and after success no such file may remain.
    EXPECT_FALSE(std::filesystem::exists(w("data.mpq.part")));
}

TEST_F(Extract, FailedCopiesLeaveNoFileUnderTheTargetName) {
    CProgressData progress;
    EXPECT_FALSE(extractFile(dir.str() + "package/none.mpq", w("data.mpq"), &progress));
    EXPECT_FALSE(std::filesystem::exists(w("data.mpq")));
    // The destination folder is a file: nothing can be written there.
    dir.write("package/data.mpq", "archive");
    dir.write("blocked", "a file");
    EXPECT_FALSE(extractFile(dir.str() + "package/data.mpq", dir.str() + "blocked/data.mpq", &progress));
    EXPECT_EQ(readText(dir.str() + "blocked"), "a file");
    // An earlier good copy stays as it was when a new copy fails.
    dir.write("writable/data.mpq", "old but whole");
    // A directory now occupies the .part name, so the copy fails before the finished file is
    // touched.
    std::filesystem::create_directories(dir.path() / "writable" / "data.mpq.part");  // the temporary cannot be made
    EXPECT_FALSE(extractFile(dir.str() + "package/data.mpq", w("data.mpq"), &progress));
    EXPECT_EQ(readText(w("data.mpq")), "old but whole");
}

TEST_F(Extract, HelperCopiesArchiveThenVersionFromThePackageFolder) {
    dir.write("package/data.mpq", randomBytes(5000, 1));
    dir.write("package/data.ver", "3");
    ExtractResourceHelper* h = ExtractResourceHelper::getInstance();
    EXPECT_TRUE(h->isIdle());
    // The order counts: after a failure the helper copies nothing more, so the version file
    // arrives only if the archive did.
    for (const char* name : {"data.mpq", "data.ver"}) {
        ASSERT_TRUE(h->extractResource(name));
        waitForAsyncJobs();
        EXPECT_TRUE(h->isIdle());
        EXPECT_TRUE(h->succeeded()) << name << ": " << h->getMessage();
    }
    EXPECT_EQ(readText(w("data.ver")), "3");
    EXPECT_EQ(std::filesystem::file_size(w("data.mpq")), 5000u);
}

TEST_F(Extract, AfterAFailedArchiveCopyTheVersionFileIsNotCopied) {
    dir.write("package/data.ver", "3");  // the archive itself is missing from the package
    ExtractResourceHelper* h = ExtractResourceHelper::getInstance();
    // True means that the request was taken. The missing source shows only once the job has run.
    ASSERT_TRUE(h->extractResource("data.mpq"));
    waitForAsyncJobs();
    EXPECT_TRUE(h->isIdle());
    EXPECT_FALSE(h->succeeded());
    // Taken again because the helper is idle, but the earlier failure sticks and nothing is
    // copied, although this source exists.
    ASSERT_TRUE(h->extractResource("data.ver"));
    waitForAsyncJobs();
    EXPECT_TRUE(h->isIdle());
    EXPECT_FALSE(h->succeeded());
    EXPECT_TRUE(h->hasFailed());
    EXPECT_FALSE(std::filesystem::exists(w("data.ver")));
    // A new helper (the next start) tries again.
    ExtractResourceHelper::dispose();
    dir.write("package/data.mpq", "archive");
    // The old pointer ended with dispose, so the helper has to be fetched again.
    h = ExtractResourceHelper::getInstance();
    ASSERT_TRUE(h->extractResource("data.mpq"));
    waitForAsyncJobs();
    EXPECT_TRUE(h->succeeded());
}

TEST_F(Extract, ABusyHelperIgnoresTheNextRequest) {
    dir.write("package/data.mpq", "archive");
    Gate::State gate;
    // Queued first, the gate occupies the worker, so the copy requested next stays pending and the
    // helper stays busy until the release.
    doAsync(new Gate(&gate));
    ExtractResourceHelper* h = ExtractResourceHelper::getInstance();
    ASSERT_TRUE(h->extractResource("data.mpq"));
    EXPECT_FALSE(h->isIdle());
    EXPECT_FALSE(h->extractResource("data.ver"));
    // Must come before the wait, which would otherwise never end.
    Gate::release(&gate);
    waitForAsyncJobs();
    EXPECT_TRUE(h->isIdle());
    // The package holds no data.ver, so trying it would have failed; success here shows that the
    // second request was dropped, not queued.
    EXPECT_TRUE(h->succeeded());
    EXPECT_FALSE(std::filesystem::exists(w("data.ver")));
}

TEST_F(Extract, NamesThatWouldLeaveTheWritableFolderAreRefused) {
    // The refused names are empty, absolute, or have a part that is empty, a single dot or a
    // double dot. A subfolder is fine.
    const std::pair<const char*, bool> cases[] = {
        {"data.mpq", true},  {"sub/data.mpq", true}, {"", false},      {"/etc/passwd", false},
        {"../data.mpq", false}, {"a/../../b", false}, {"a//b", false}, {".", false}, {"dir/", false},
    };
    for (auto& [name, ok] : cases) EXPECT_EQ(isPlainResourceName(name), ok) << name;
    // Lies beside the package folder, so ../x names a source that exists and the refusal cannot
    // come from a missing file.
    dir.write("x", "outside");
    ExtractResourceHelper* h = ExtractResourceHelper::getInstance();
    ASSERT_TRUE(h->extractResource("../x"));
    waitForAsyncJobs();
    EXPECT_FALSE(h->succeeded());
    // Not even the target folder was made, so the name is turned down before anything is created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "writable"));
}
