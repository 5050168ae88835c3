// The archive checks, the one-time start-up and the trips to the background.
#include "FlowTestSupport.h"
#include "start/AppDelegate.h"
#include "archive/MPQFileUtils.h"
#include "data/DBCManage.h"
#include "engine/core/Scheduler.h"
#include "profile/SaveManager.h"
#include "profile/TicketRecoverManager.h"
#include "scenes/CoverScene2.h"

namespace larder::test {
namespace {

TEST_F(FlowTest, TheArchiveIsCopiedWhenTheWritableCopyIsMissingOrOlder) {
    struct Case {
        const char* packaged;  // nullptr: keep the built version
        const char* extracted; // nullptr: no version file
        bool archive;          // the writable folder holds data.mpq
        bool extract;
    };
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
    ASSERT_FALSE(packagedDigest().empty()) << "the built package's data.ver carries no digest";
    std::filesystem::create_directories(writable);
    writeFile(writable / "data.mpq", "the archive of an earlier build");
    writeFile(writable / "data.ver", ArchiveVersion::format(1, std::string(32, '0')));
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 0);
    CoverScene2* cover = running<CoverScene2>();
    EXPECT_TRUE(cover->isExtracting());
    EXPECT_EQ(countEvent("start_extra_res"), 1);
    ASSERT_GT(stepUntil([&] { return !cover->isExtracting(); }), 0);
    EXPECT_EQ(fileDigest((writable / "data.mpq").string()), packagedDigest());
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
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>()->getStartButton() != nullptr; }), 0);
    EXPECT_FALSE(running<CoverScene2>()->isExtracting());
    EXPECT_EQ(countEvent("start_extra_res"), 0);
    EXPECT_EQ(std::filesystem::last_write_time(writable / "data.mpq"), old);
    EXPECT_EQ(std::filesystem::last_write_time(writable / "data.ver"), old);
    EXPECT_TRUE(isAppInitDone());
}

TEST_F(FlowTest, StartUpRunsOnceAndLeavesTheServicesReady) {
    extractBefore("1");
    UserData::getInstance()->setFirstLogin();
    start();
    appInit();
    EXPECT_TRUE(SaveManager::getInstance()->isExistDataFile());
    ASSERT_NE(MPQFileUtils::getInstance(), nullptr);
    EXPECT_EQ(MPQFileUtils::getInstance()->getPackage() != nullptr, true);
    EXPECT_NE(DBCManage::getInstance()->getDataBase("text.dbc"), nullptr);
    EXPECT_TRUE(TicketRecoverManager::getInstance()->isStarted());
    EXPECT_EQ(GameData::getInstance()->currentLevelId, UserData::getInstance()->getNewestLevelId(false));
    EXPECT_FALSE(GameData::getInstance()->spMode);

    const auto paths = eng::FileUtils::getInstance()->getSearchPaths();
    appInit();
    EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths(), paths) << "a second call adds nothing";
    EXPECT_EQ(countEvent("(statistics started)"), 1);
}

TEST_F(FlowTest, ABrokenCopyFallsBackToThePackagedArchive) {
    extractBefore("1");
    writeFile(writable / "data.mpq", "not an archive");
    start();
    EXPECT_TRUE(MPQFileUtilInit());
    ASSERT_NE(MPQFileUtils::getInstance(), nullptr);
    DBCManage::getInstance()->initial(kTableCatalogue);
    EXPECT_NE(DBCManage::getInstance()->getDataBase("text.dbc"), nullptr);
}

TEST_F(FlowTest, TheBackgroundPausesTheTicketClockAndAnnouncesFullTickets) {
    extractBefore("1");
    start();
    appInit();
    UserData::getInstance()->setTicket(UserData::getInstance()->getMaxTicket() - 3, true);
    AppDelegate* app = getAppDelegate();
    ASSERT_NE(app, nullptr);
    TicketRecoverManager* clock = TicketRecoverManager::getInstance();
    eng::Scheduler* scheduler = director()->getScheduler();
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
    EXPECT_LE(clock->getAllEnergyRecvoerTime(), 3 * 300);

    host->clear();
    app->applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FALSE(scheduler->isTargetPaused(clock));
    ASSERT_EQ(host->calls().size(), 1u);
    EXPECT_EQ(host->calls()[0].method, "cancelNotification");
}

TEST_F(FlowTest, FullTicketsSendNoNotificationToTheBackground) {
    extractBefore("1");
    start();
    appInit();
    host->clear();
    getAppDelegate()->applicationDidEnterBackground();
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
