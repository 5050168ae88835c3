// The archive checks, the one-time start-up and the trips to the background.
#include "FlowTestSupport.h"
#include "start/AppDelegate.h"
#include "archive/ExtractResource.h"
#include "archive/MPQFileUtils.h"
#include "archive/MPQPackage.h"
#include "data/DBCManage.h"
#include "engine/core/Scheduler.h"
#include "profile/SaveManager.h"
#include "profile/TicketRecoverManager.h"
#include "scenes/CoverScene2.h"
#include "util/ConsoleLog.h"
#include "util/Md5.h"

#include <fstream>
#include <iterator>

namespace larder::test {
namespace {

// The decision is asked for directly from shouldExtraResource(), with no frames stepped. Each case
// builds the writable folder again from nothing, so no file of one case reaches the next.
TEST_F(FlowTest, TheArchiveIsCopiedWhenTheWritableCopyIsMissingOrOlder) {
    struct Case {
        const char* packaged;  // nullptr: keep the built version
        const char* extracted; // nullptr: no version file
        bool archive;          // the writable folder holds data.mpq
        bool extract;
    };
    // Versions compare as numbers: 10 against 9 asks for a copy, which a comparison as text would
    // not, since "10" sorts before "9". An unreadable version ranks no higher than 0: junk in the
    // package does not replace a 0, while junk in the writable folder gives way to 3. A missing
    // archive asks for a copy even when both versions are 3.
    const Case cases[] = {
        {"3", "2", true, true},   {"3", "3", true, false}, {"3", "4", true, false},
        {"3", nullptr, true, true}, {"3", "3", false, true}, {"3", "junk", true, true},
        {"junk", "0", true, false}, {"10", "9", true, true},
    };
    start();
    for (const Case& c : cases) {
        std::filesystem::remove_all(writable);
        std::filesystem::create_directories(writable);
        writeFile(package / "data.ver", c.packaged);
        if (c.archive) std::filesystem::copy_file(package / "data.mpq", writable / "data.mpq");
        if (c.extracted) writeFile(writable / "data.ver", c.extracted);
        // The files were changed behind the engine's back, so what it remembers of earlier lookups
        // has to go before the question is asked.
        eng::FileUtils::getInstance()->purgeCachedEntries();
        EXPECT_EQ(shouldExtraResource(), c.extract)
            << "package " << c.packaged << ", writable " << (c.extracted ? c.extracted : "(none)")
            << (c.archive ? "" : " without archive");
    }
}

// The content build stamps data.ver with the archive's digest; a package
// rebuilt under the same version number carries another stamp than the copy
// extracted from the earlier build, and the cover copies it out again.
TEST_F(FlowTest, ARebuiltPackageOfTheSameVersionReplacesTheExtractedCopy) {
    // Without a digest in the package's stamp, only the equal version numbers would be left to
    // compare, and nothing could tell the two builds apart.
    ASSERT_FALSE(packagedDigest().empty()) << "the built package's data.ver carries no digest";
    std::filesystem::create_directories(writable);
    writeFile(writable / "data.mpq", "the archive of an earlier build");
    // The version number is the package's own and only the digest differs, so the copy that
    // follows can come from the digest alone.
    writeFile(writable / "data.ver", ArchiveVersion::format(1, std::string(32, '0')));
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 0);
    CoverScene2* cover = running<CoverScene2>();
    EXPECT_TRUE(cover->isExtracting());
    EXPECT_EQ(countEvent("start_extra_res"), 1);
    ASSERT_GT(stepUntil([&] { return !cover->isExtracting(); }), 0);
    EXPECT_EQ(fileDigest((writable / "data.mpq").string()), packagedDigest());
    // Equal digests of the two version files mean that the package's stamp arrived unchanged,
    // digest included. The next start compares against it.
    EXPECT_EQ(fileDigest((writable / "data.ver").string()), fileDigest((package / "data.ver").string()));
    EXPECT_TRUE(isAppInitDone());
    EXPECT_NE(DBCManage::getInstance()->getDataBase("text.dbc"), nullptr) << "the fresh copy is mounted";
    EXPECT_FALSE(shouldExtraResource());
}

TEST_F(FlowTest, AnUnchangedPackageIsNotCopiedAgain) {
    extractBefore("1");
    // An old time on the copy shows whether anything wrote it again.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30);
    std::filesystem::last_write_time(writable / "data.mpq", old);
    std::filesystem::last_write_time(writable / "data.ver", old);
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 0);
    // The start button comes after the point where the cover would have copied, so the times
    // checked below are read when a needless copy would already have shown.
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>()->getStartButton() != nullptr; }), 0);
    EXPECT_FALSE(running<CoverScene2>()->isExtracting());
    EXPECT_EQ(countEvent("start_extra_res"), 0);
    EXPECT_EQ(std::filesystem::last_write_time(writable / "data.mpq"), old);
    EXPECT_EQ(std::filesystem::last_write_time(writable / "data.ver"), old);
    EXPECT_TRUE(isAppInitDone());
}

TEST_F(FlowTest, StartUpRunsOnceAndLeavesTheServicesReady) {
    extractBefore("1");
    // As in the cover tests, this marks the player as past the first run.
    UserData::getInstance()->setFirstLogin();
    start();
    // No frame is stepped here, so the cover, which otherwise brings the start-up about, is not
    // reached and appInit() is called by hand.
    appInit();
    EXPECT_TRUE(SaveManager::getInstance()->isExistDataFile());
    ASSERT_NE(MPQFileUtils::getInstance(), nullptr);
    EXPECT_EQ(MPQFileUtils::getInstance()->getPackage() != nullptr, true);
    EXPECT_NE(DBCManage::getInstance()->getDataBase("text.dbc"), nullptr);
    EXPECT_TRUE(TicketRecoverManager::getInstance()->isStarted());
    EXPECT_EQ(GameData::getInstance()->currentLevelId, UserData::getInstance()->getNewestLevelId(false));
    EXPECT_FALSE(GameData::getInstance()->spMode);

    // Taken after the first appInit(), so that a path added twice by the second call would show as
    // a difference.
    const auto paths = eng::FileUtils::getInstance()->getSearchPaths();
    appInit();
    EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths(), paths) << "a second call adds nothing";
    EXPECT_EQ(countEvent("(statistics started)"), 1);
}

TEST_F(FlowTest, ABrokenCopyFallsBackToThePackagedArchive) {
    extractBefore("1");
    // Only the archive is spoiled. Its version file still says 1, so the bad content has to be
    // noticed when the archive is opened, not by the version check.
    writeFile(writable / "data.mpq", "not an archive");
    start();
    EXPECT_TRUE(MPQFileUtilInit());
    ASSERT_NE(MPQFileUtils::getInstance(), nullptr);
    // The tables are loaded by hand because appInit() does not run in this test. Finding text.dbc
    // shows that the mounted archive can really be read.
    DBCManage::getInstance()->initial(kTableCatalogue);
    EXPECT_NE(DBCManage::getInstance()->getDataBase("text.dbc"), nullptr);
}

// What the game says on the console during a test.
struct ConsoleLines {
    std::vector<std::string> lines;
    ConsoleLines() {
        // The sink keeps a pointer to this object, so the object must stay where it was built and
        // must not be copied while it listens.
        setConsoleSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink has to go before the lines do, or the next console message would write into a
    // destroyed vector. An empty sink is set, not the previous one, so two of these must not
    // overlap.
    ~ConsoleLines() { setConsoleSink({}); }
    // The lines that contain every piece.
    int count(std::initializer_list<std::string> pieces) const {
        // Lines are counted, not occurrences: a line naming data.mpq twice adds one. The pieces
        // may stand in any order, but pieces spread over two lines do not match.
        int n = 0;
        for (const std::string& l : lines) {
            bool all = true;
            for (const std::string& p : pieces) all = all && l.find(p) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }
    std::string all() const {
        std::string s;
        for (const std::string& l : lines) s += l + "\n";
        return s;
    }
};

// Gives an empty string when nothing is mounted, so a comparison with a path fails in the test
// instead of reading through a null pointer.
std::string mountedArchive() {
    return MPQFileUtils::getInstance() != nullptr ? MPQFileUtils::getInstance()->getArchivePath() : std::string();
}

// Flips a byte in the middle of one file's data in an archive.
void damageFile(const std::filesystem::path& archive, const std::string& name) {
    // Kept outside the inner block so that the package object is gone before the same file is
    // opened for writing.
    std::uint32_t at = 0;
    {
        MPQPackage a;
        ASSERT_TRUE(a.open(archive.string(), false));
        const MpqBlock* b = a.get_block(name);
        ASSERT_NE(b, nullptr) << name;
        // Half the stored size lands inside the file's own data, away from the archive's tables.
        // With an offset of 1000 and 400 stored bytes, the byte at 1200 is changed.
        at = b->offset + b->storedSize / 2;
    }
    // Opening for both reading and writing keeps the existing content; opening for output alone
    // would empty the archive.
    std::fstream f(archive, std::ios::binary | std::ios::in | std::ios::out);
    f.seekg(at);
    char c = 0;
    f.read(&c, 1);
    // Flipping one bit always gives a different byte, for example 0x41 becomes 0x51, and the
    // archive keeps its length.
    c = static_cast<char>(c ^ 0x10);
    // The read moved the position on by one, so it is set back to hit the same byte. A file stream
    // also needs a seek between reading and writing.
    f.seekp(at);
    f.write(&c, 1);
}

// A writable folder that cannot take the copy (here a folder stands where the
// copy is written) starts the game on the package's own archive, read in place.
TEST_F(FlowTest, AWritableFolderThatTakesNoCopyPlaysFromThePackagesArchiveAndSaysSo) {
    // Level 1 enters through the developer entry, which mounts the archive at once. Level 0 goes
    // through the logo and the cover, so frames must be stepped until the cover has given up
    // copying.
    for (int level : {1, 0}) {
        SCOPED_TRACE(level ? "developer entry" : "cover");
        ConsoleLines console;
        // The inner folder keeps data.mpq.part from being empty, so a plain remove cannot clear it
        // out of the way and the copy cannot open its file there.
        std::filesystem::create_directories(writable / "data.mpq.part" / "blocked");
        start(level);
        if (level == 0) {
            ASSERT_GT(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 0);
            ASSERT_GT(stepUntil([&] { return !running<CoverScene2>()->isExtracting(); }), 0);
        }
        EXPECT_TRUE(isAppInitDone());
        EXPECT_EQ(mountedArchive(), (package / "data.mpq").string());
        EXPECT_NE(DBCManage::getInstance()->getDataBase("text.dbc"), nullptr);
        EXPECT_FALSE(std::filesystem::exists(writable / "data.mpq"));
        EXPECT_EQ(console.count({"resource archive refused", writable.string(), "in use: the package's archive",
                                 (package / "data.mpq").string()}),
                  1)
            << console.all();
        // The game is stopped before its writable folder is deleted, and the second entry then
        // starts from nothing.
        stopGame();
        std::filesystem::remove_all(writable);
    }
}

// A relative writable folder is made absolute, so the copy's version is
// read from the disk and the archive is not copied again at every start.
TEST_F(FlowTest, ARelativeWritableFolderIsCopiedIntoOnce) {
    // The relative folder "home" is resolved against the working folder, so that is moved to the
    // test's root for the start and remembered for putting back.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(root);
    StartOptions options;
    options.packageDir = package.string();
    options.writableDir = "home";
    eng::FileUtils::getInstance()->setSearchPaths({std::string(LARDER_TEST_DATA) + "/frontscenes/full/", ""});
    std::string error;
    const bool started = startGame(options, &error);
    const std::string writablePath = eng::FileUtils::getInstance()->getWritablePath();
    // Starts as true so that the last expectation cannot pass unless shouldExtraResource() was
    // really asked.
    bool again = true;
    if (started) {
        ASSERT_GT(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 0);
        ASSERT_GT(stepUntil([&] { return !running<CoverScene2>()->isExtracting(); }), 0);
        again = shouldExtraResource();
    }
    // The working folder belongs to the whole process, and the assertion on the next line leaves
    // the test when it fails, so the folder is put back first.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(started) << error;
    EXPECT_EQ(writablePath, writable.string() + "/");
    EXPECT_TRUE(std::filesystem::exists(writable / "data.ver"));
    EXPECT_FALSE(again) << "the copy is taken for stale";
}

// A package archive cut short does not match the digest data.ver names: it
// is not copied, and one line says which archive was refused, why, and which
// is in use.
TEST_F(FlowTest, ACutPackageArchiveIsNotCopiedAndTheConsoleSaysWhichIsInUse) {
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "with an earlier copy" : "first start");
        ConsoleLines console;
        // This must come before the package is cut, because the earlier copy has to be whole. Its
        // version 0 is older than the package's, so a copy is still due.
        if (earlier) extractBefore("0");  // an older copy, whole
        const std::string whole = [&] {
            std::ifstream in(package / "data.mpq", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        writeFile(package / "data.mpq", whole.substr(0, whole.size() / 2));
        start();
        ASSERT_GT(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 0);
        ASSERT_GT(stepUntil([&] { return !running<CoverScene2>()->isExtracting(); }), 0);
        EXPECT_TRUE(isAppInitDone());
        EXPECT_FALSE(std::filesystem::exists(writable / "data.mpq.part"));
        EXPECT_EQ(console.count({"resource archive refused", (package / "data.mpq").string(), "digest"}), 1)
            << console.all();
        // Any line naming the archive counts here, so together with the check above it proves that
        // the refusal is the only one.
        EXPECT_EQ(console.count({"data.mpq"}), 1) << console.all();
        if (earlier) {
            EXPECT_EQ(mountedArchive(), (writable / "data.mpq").string());
            EXPECT_EQ(console.count({"in use: the earlier copy"}), 1) << console.all();
            // The refused package must leave the earlier copy untouched, byte for byte.
            EXPECT_EQ(fileDigest((writable / "data.mpq").string()), md5Hex(whole));
        } else {
            EXPECT_FALSE(std::filesystem::exists(writable / "data.mpq"));
            EXPECT_EQ(console.count({"no archive is in use"}), 1) << console.all();
        }
        stopGame();
        // The second round takes its earlier copy from this package, so the whole archive has to
        // be back before the loop goes on.
        writeFile(package / "data.mpq", whole);
        std::filesystem::remove_all(writable);
    }
}

// A copy made in this run is read whole before its first use: a damaged one
// is copied again from the package.
TEST_F(FlowTest, ADamagedFreshCopyIsCopiedAgainFromThePackage) {
    ConsoleLines console;
    extractBefore("1");
    damageFile(writable / "data.mpq", "data/text.dbc");
    start();
    // This note is what brings on the check of the whole archive. Without it the same damage
    // passes the mounting, as the next test shows.
    archiveCopyNotes().copied = true;  // as if the cover had just copied it
    EXPECT_TRUE(MPQFileUtilInit());
    EXPECT_EQ(mountedArchive(), (writable / "data.mpq").string());
    EXPECT_EQ(fileDigest((writable / "data.mpq").string()), packagedDigest());
    EXPECT_EQ(console.count({"resource archive refused", (writable / "data.mpq").string(), "does not match its digest",
                             "copied again from the package"}),
              1)
        << console.all();
    DBCManage::getInstance()->initial(kTableCatalogue);
    EXPECT_NE(DBCManage::getInstance()->getDataBase("text.dbc"), nullptr);
}

// A copy damaged later still opens; its damaged file reads as missing (never
// as good bytes), the console says so once, and the next start copies the
// archive again.
TEST_F(FlowTest, AFileDamagedInAnOlderCopyIsRefusedAndTheNextStartCopiesAgain) {
    ConsoleLines console;
    extractBefore("1");
    damageFile(writable / "data.mpq", "data/text.dbc");
    start();
    // Mounting succeeds although a byte is wrong, since no copy was noted in this run. The damage
    // comes to light only when the file itself is read.
    EXPECT_TRUE(MPQFileUtilInit());
    EXPECT_EQ(mountedArchive(), (writable / "data.mpq").string());
    eng::Data bytes;
    EXPECT_FALSE(eng::FileUtils::getInstance()->getContents("text.dbc", &bytes));
    // The second read must fail like the first, yet add no second console line.
    EXPECT_FALSE(eng::FileUtils::getInstance()->getContents("text.dbc", &bytes));
    EXPECT_EQ(console.count({"data/text.dbc", "damaged", "copied again from the package at the next start"}), 1)
        << console.all();
    // Removing the version file is what makes the next start copy again: an archive without a
    // version counts as out of date, as in the table of cases at the top.
    EXPECT_FALSE(std::filesystem::exists(writable / "data.ver"));
    EXPECT_TRUE(shouldExtraResource());
}

TEST_F(FlowTest, TheBackgroundPausesTheTicketClockAndAnnouncesFullTickets) {
    extractBefore("1");
    start();
    appInit();
    // Three tickets short of full gives the clock something to recover, so there is a moment to
    // announce.
    UserData::getInstance()->setTicket(UserData::getInstance()->getMaxTicket() - 3, true);
    AppDelegate* app = getAppDelegate();
    ASSERT_NE(app, nullptr);
    TicketRecoverManager* clock = TicketRecoverManager::getInstance();
    eng::Scheduler* scheduler = director()->getScheduler();
    // Calls made to the host during the start are dropped, so the counts below cover only the trip
    // to the background.
    host->clear();

    app->applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_TRUE(scheduler->isTargetPaused(clock));
    ASSERT_EQ(host->calls().size(), 1u);
    EXPECT_EQ(host->calls()[0].method, "pushNotification");
    // Three tickets at 300 s each, in milliseconds.
    ASSERT_EQ(host->calls()[0].args.size(), 4u);
    EXPECT_EQ(std::get<int>(host->calls()[0].args[3]), clock->getAllEnergyRecvoerTime() * 1000);
    EXPECT_FALSE(std::get<std::string>(host->calls()[0].args[1]).empty()) << "the title comes from the texts";
    EXPECT_GT(clock->getAllEnergyRecvoerTime(), 0);
    // An upper bound, not an exact value, because the ticket under way may already have run for a
    // while. Three whole waits are 900 s, which is 900000 ms in the notification.
    EXPECT_LE(clock->getAllEnergyRecvoerTime(), 3 * 300);

    host->clear();
    app->applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FALSE(scheduler->isTargetPaused(clock));
    // Coming back makes one call only: the announcement is withdrawn, as the clock now runs in the
    // game again.
    ASSERT_EQ(host->calls().size(), 1u);
    EXPECT_EQ(host->calls()[0].method, "cancelNotification");
}

TEST_F(FlowTest, FullTicketsSendNoNotificationToTheBackground) {
    extractBefore("1");
    start();
    appInit();
    host->clear();
    getAppDelegate()->applicationDidEnterBackground();
    // Other calls to the host are allowed; only the announcement must be absent, since nothing is
    // left to recover.
    for (const auto& call : host->calls()) EXPECT_NE(call.method, "pushNotification");
}

TEST_F(FlowTest, TheDisplayIsAskedForTheGameSettings) {
    start();
    const GLContextAttrs& a = AppDelegate::getGLContextAttrs();
    EXPECT_EQ(std::vector<int>({a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
    EXPECT_FLOAT_EQ(director()->getAnimationInterval(), 1.0f / 60);
    EXPECT_EQ(director()->getWinSize(), eng::Size(720, 1280));
}

}  // namespace
}  // namespace larder::test
