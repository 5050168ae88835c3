#include "tools/OffscreenPlay.h"

#include "tools/FlowBot.h"
#include "archive/AsyncJob.h"
#include "board/MatchThreeChessBoard.h"
#include "engine/core/Scene.h"
#include "scenes/GameScene.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "profile/UserData.h"

namespace larder {

namespace {
constexpr float kFrame = 1.0f / 60;
// The cover is pictured once its title has played and the start button
// shows; the level once the bot's first moves have settled, or at the
// latest this long after it came up.
constexpr int kCoverPictureDelay = 110;
constexpr int kLevelPictureLatest = 60 * 60;

const MatchThreeChessBoard* runningBoard() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* game = dynamic_cast<GameScene*>(child)) return game->getBoard();
    return nullptr;
}
}  // namespace

OffscreenPlayReport runOffscreenPlay(const OffscreenPlayOptions& options) {
    OffscreenPlayReport report;
    // An offscreen run is repeatable: the boards follow the run's seed too.
    StartOptions start = options.start;
    if (start.boardSeed == 0) start.boardSeed = static_cast<int>(start.seed % 0x7fffffffu) + 1;
    report.started = startGame(start, &report.error);
    if (!report.started) return report;
    if (options.started) options.started();
    FlowBot bot(start.level > 0 ? start.level : 1, start.seed);
    eng::Director* director = eng::Director::getInstance();
    if (options.capture && !options.pictureDir.empty()) eng::FileUtils::createDirectory(options.pictureDir);
    auto picture = [&](const char* name) {
        if (!options.capture) return;
        std::string file = options.pictureDir;
        if (!file.empty() && file.back() != '/') file += '/';
        file += name;
        if (options.capture(file))
            report.pictures.push_back(file);
        else
            report.unwritten.push_back(file);
    };
    bool coverTaken = false;
    bool levelTaken = false;
    report.firstFrame.emplace(runningScreenName(), 0);  // the first screen, before any frame
    for (int frame = 1; frame <= options.maxFrames; ++frame) {
        if (options.frame)
            options.frame(kFrame);
        else
            director->step(kFrame);
        // Offscreen frames run faster than real time: the archive copy on
        // the worker is given the time it would have had.
        waitForAsyncJobs();
        report.frames = frame;
        const std::string screen = runningScreenName();
        report.firstFrame.emplace(screen, frame);
        if (screen == "cover" && !coverTaken && frame - report.firstFrame["cover"] == kCoverPictureDelay) {
            picture("cover.png");
            coverTaken = true;
        }
        if (screen == "game") {
            if (const MatchThreeChessBoard* board = runningBoard(); board && board->getOutcome().ended) {
                const LevelOutcome& o = board->getOutcome();
                report.levelEnded = true;
                report.levelWon = o.won;
                report.stars = o.stars;
                report.score = o.score;
            }
        }
        // The level is pictured between moves, with the tiles at rest; a
        // level won before that is pictured as its victory begins.
        const MatchThreeChessBoard* board = screen == "game" ? runningBoard() : nullptr;
        if (board != nullptr && !levelTaken &&
            ((bot.moves() >= options.movesBeforePicture && bot.waitingForMove()) ||
             (bot.moves() > 0 && board->isComplete()) || frame - report.firstFrame["game"] >= kLevelPictureLatest)) {
            picture("level.png");
            levelTaken = true;
            if (!options.playToEnd) break;
        }
        // The bot waits for the picture of the cover before it starts (a
        // level entered straight has no cover).
        if (coverTaken || !options.capture || start.level > 0) bot.act();
        if (screen == "map" && report.reachedLevel()) {
            report.mapAfterLevel = frame;
            break;
        }
    }
    if (!report.reachedLevel()) {
        report.lastScreen = runningScreenName();
        // A level costs a ticket: a profile without one stays on the map.
        const UserData* user = UserData::getInstance();
        if (user != nullptr && user->getTicket() <= 0 && !user->isUseInfinitiTicket())
            report.stuckBecause = "no tickets left in the profile";
    }
    report.touches = bot.touches();
    report.moves = bot.moves();
    report.guideTaps = bot.guideTaps();
    return report;
}

}  // namespace larder
