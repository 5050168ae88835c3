// The whole front of the game played by the bot through touches, as the
// desktop host runs it without a display.
#include "FlowTestSupport.h"
#include "tools/FlowBot.h"
#include "tools/OffscreenPlay.h"
#include "board/MatchThreeChessBoard.h"
#include "scenes/GameScene.h"

namespace larder::test {
namespace {

// Plays the game without a display and judges it by the report that comes back. All tests but one
// fill in the options, call runOffscreenPlay, and read when each screen first appeared, how many
// touches and moves were made, which pictures were written and why a run stopped. The remaining
// test calls startGame and steps the frames itself. Callbacks in the options can replace the
// picture writer and the frame step, which lets a test watch a run or interfere with it. Folders
// and search paths are set before the run starts.
TEST_F(FlowTest, TheBotGoesFromTheLogoIntoTheFirstLevelAndPicturesCoverAndLevel) {
    OffscreenPlayOptions options;
    options.start.packageDir = package.string();
    options.start.writableDir = writable.string();
    options.pictureDir = (root / "pictures").string();
    std::vector<std::string> screensPictured;
    // Stands in for writing a picture and notes which screen is running at that moment. Returning
    // true makes the run count the file as written.
    options.capture = [&](const std::string& file) {
        screensPictured.push_back(runningScreenName());
        return file.size() > 0;
    };
    eng::FileUtils::getInstance()->setSearchPaths({std::string(LARDER_TEST_DATA) + "/frontscenes/full/", ""});
    const OffscreenPlayReport report = runOffscreenPlay(options);
    ASSERT_TRUE(report.started) << report.error;
    ASSERT_TRUE(report.reachedLevel());
    // Logo, cover, map, loading and game, in that order.
    const char* order[] = {"logo", "cover", "map", "loading", "game"};
    // Each screen is compared with the one before it, four pairs in all. A screen that was never
    // reached has no entry, so at() throws and the test fails.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(report.firstFrame.at(order[i - 1]), report.firstFrame.at(order[i])) << order[i];
    EXPECT_EQ(report.firstFrame.at("logo"), 0);
    EXPECT_GE(report.moves, 1) << "the level is pictured after the bot's first moves";
    EXPECT_EQ(report.guideTaps, 1) << "level 1's guide: its forced swap is a move, its tap step a tap";
    // With one move and one guide tap this comes to 3 + 1 + 1 = 5 touches.
    EXPECT_EQ(report.touches, 3 + report.moves + report.guideTaps)
        << "the start button, the welcome present of the first visit, the first level, one finger per move and "
           "per tap the guide asks for";
    EXPECT_FALSE(UserData::getInstance()->isFirstLogin()) << "the present was taken on the way";
    EXPECT_EQ(screensPictured, (std::vector<std::string>{"cover", "game"}));
    EXPECT_EQ(report.pictures,
              (std::vector<std::string>{options.pictureDir + "/cover.png", options.pictureDir + "/level.png"}));
    EXPECT_EQ(GameData::getInstance()->currentLevelId, 1);
}

TEST_F(FlowTest, TheDeveloperEntryGoesStraightThroughLoadingIntoTheLevel) {
    OffscreenPlayOptions options;
    options.start.packageDir = package.string();
    options.start.writableDir = writable.string();
    options.start.level = 7;
    const OffscreenPlayReport report = runOffscreenPlay(options);
    ASSERT_TRUE(report.started) << report.error;
    // A start level skips the logo, so its entry is looked up with count, as at() would throw on
    // the missing key. Loading is then the first screen, at frame 0.
    EXPECT_EQ(report.firstFrame.count("logo"), 0u);
    EXPECT_EQ(report.firstFrame.at("loading"), 0);
    ASSERT_TRUE(report.reachedLevel());
    EXPECT_EQ(GameData::getInstance()->currentLevelId, 7);
    EXPECT_TRUE(std::filesystem::exists(writable / "data.mpq")) << "the archive is copied on the way";
    EXPECT_TRUE(std::filesystem::exists(writable / "user.dat"));
}

TEST_F(FlowTest, TheDeveloperEntryCanEnterASpecialLevel) {
    StartOptions options;
    options.packageDir = package.string();
    options.writableDir = writable.string();
    options.level = 4;
    options.special = true;
    ASSERT_TRUE(startGame(options));
    ASSERT_GT(stepUntil([&] { return running<GameScene>() != nullptr; }), 0);
    EXPECT_TRUE(running<GameScene>()->isSpecial());
    EXPECT_EQ(running<GameScene>()->getLevelId(), 4);
    // The real id of this special level lies 10000 above its number: 4 becomes 10004, while the
    // scene itself still reports 4. That keeps it apart from ordinary level 4.
    EXPECT_EQ(GameData::getInstance()->getRealLevelId(), 10004);
}

TEST_F(FlowTest, TheBotPlaysTheFirstLevelToItsEndAndTheMapComesBackWithTheResult) {
    OffscreenPlayOptions options;
    options.start.packageDir = package.string();
    options.start.writableDir = writable.string();
    options.playToEnd = true;
    // A ceiling of 36000 frames, ten minutes of play at 60 frames a second. A run that reaches it
    // without finishing the level fails the levelEnded check.
    options.maxFrames = 60 * 600;
    eng::FileUtils::getInstance()->setSearchPaths({std::string(LARDER_TEST_DATA) + "/frontscenes/full/", ""});
    const OffscreenPlayReport report = runOffscreenPlay(options);
    ASSERT_TRUE(report.started) << report.error;
    ASSERT_TRUE(report.levelEnded) << "after " << report.frames << " frames and " << report.moves << " moves";
    EXPECT_TRUE(report.backOnMap());
    EXPECT_GT(report.moves, 0);
    // The cover, the welcome present and the start panel, the moves, and at
    // the end the result screen's button (after a defeat, the refused steps
    // offer first).
    EXPECT_EQ(report.touches, 3 + report.moves + report.guideTaps + (report.levelWon ? 1 : 2));
    UserData* profile = UserData::getInstance();
    // Either result is accepted, but the profile must agree with it: a win stores the reported
    // score and stars and makes level 2 the newest, while a defeat leaves the score at 0 and
    // records one failure.
    if (report.levelWon) {
        EXPECT_EQ(profile->getScore(1, false), report.score);
        EXPECT_EQ(profile->getStar(1, false), report.stars);
        EXPECT_EQ(profile->getNewestLevelId(false), 2);
    } else {
        EXPECT_EQ(profile->getScore(1, false), 0);
        EXPECT_EQ(profile->levelFailInfo_.retMap[1], 1);
    }
}

TEST_F(FlowTest, AProfileWithoutTicketsStaysOnTheMapAndTheReportSaysSo) {
    // A level costs a ticket: with none, the bot taps the first level on the
    // map and no level comes. The report tells that cause, and no picture
    // of the level is counted as failed to write (none was due). (The
    // welcome present's unlimited ticket, which runs as soon as its reward
    // card is collected, is ended each frame too.)
    OffscreenPlayOptions options;
    options.start.packageDir = package.string();
    options.start.writableDir = writable.string();
    options.pictureDir = (root / "pictures").string();
    // The level never comes in this run, so the limit is kept to 1500 frames, 25 seconds at 60
    // frames a second.
    options.maxFrames = 60 * 25;
    options.capture = [](const std::string&) { return true; };
    // This callback takes the place of the normal frame step, so it must advance the director
    // itself or the game would stand still. The tickets are removed before the step, so the frame
    // begins with none even if a reward was collected in the one before.
    options.frame = [](float dt) {
        UserData::getInstance()->setTicket(0, true);
        UserData::getInstance()->setEnableInfinitiTicket(false);
        eng::Director::getInstance()->step(dt);
    };
    eng::FileUtils::getInstance()->setSearchPaths({std::string(LARDER_TEST_DATA) + "/frontscenes/full/", ""});
    const OffscreenPlayReport report = runOffscreenPlay(options);
    ASSERT_TRUE(report.started) << report.error;
    ASSERT_GT(report.firstFrame.count("map"), 0u) << "the bot came to the map";
    EXPECT_FALSE(report.reachedLevel());
    EXPECT_EQ(report.lastScreen, "map");
    EXPECT_EQ(report.stuckBecause, "no tickets left in the profile");
    EXPECT_EQ(report.pictures, std::vector<std::string>{options.pictureDir + "/cover.png"});
    EXPECT_TRUE(report.unwritten.empty());
}

TEST_F(FlowTest, APictureThatCannotBeWrittenIsReportedByName) {
    OffscreenPlayOptions options;
    options.start.packageDir = package.string();
    options.start.writableDir = writable.string();
    options.pictureDir = (root / "pictures").string();
    // Only names containing "cover" are refused. The run must carry on after that failure, leaving
    // cover.png in the unwritten list and level.png among the pictures.
    options.capture = [](const std::string& file) { return file.find("cover") == std::string::npos; };
    eng::FileUtils::getInstance()->setSearchPaths({std::string(LARDER_TEST_DATA) + "/frontscenes/full/", ""});
    const OffscreenPlayReport report = runOffscreenPlay(options);
    ASSERT_TRUE(report.started) << report.error;
    EXPECT_TRUE(report.reachedLevel());
    EXPECT_EQ(report.unwritten, std::vector<std::string>{options.pictureDir + "/cover.png"});
    EXPECT_EQ(report.pictures, std::vector<std::string>{options.pictureDir + "/level.png"});
}

TEST_F(FlowTest, APackageFolderWithoutTheArchiveIsRefusedWithAReason) {
    OffscreenPlayOptions options;
    // The test never creates this folder, so no archive can be found in it. The run must still
    // return a report, with started false and an error that names the archive.
    options.start.packageDir = (root / "nowhere").string();
    options.start.writableDir = writable.string();
    const OffscreenPlayReport report = runOffscreenPlay(options);
    EXPECT_FALSE(report.started);
    EXPECT_NE(report.error.find("data.mpq"), std::string::npos);
}

}  // namespace
}  // namespace larder::test
