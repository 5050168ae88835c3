#include "app/OffscreenPlay.h"

#include "app/FlowBot.h"
#include "archive/AsyncJob.h"
#include "engine/core/Director.h"

namespace larder {

namespace {
constexpr float kFrame = 1.0f / 60;
// The cover is pictured once its title has played and the start button
// shows; the level a second after it came up.
constexpr int kCoverPictureDelay = 110;
constexpr int kLevelPictureDelay = 60;
}  // namespace

OffscreenPlayReport runOffscreenPlay(const OffscreenPlayOptions& options) {
    OffscreenPlayReport report;
    report.started = startGame(options.start, &report.error);
    if (!report.started) return report;
    if (options.started) options.started();
    FlowBot bot(options.start.level > 0 ? options.start.level : 1);
    eng::Director* director = eng::Director::getInstance();
    auto picture = [&](const char* name) {
        if (!options.capture) return;
        std::string file = options.pictureDir;
        if (!file.empty() && file.back() != '/') file += '/';
        file += name;
        if (options.capture(file)) report.pictures.push_back(file);
    };
    bool coverTaken = false;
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
        // The bot waits for the picture of the cover before it starts.
        if (coverTaken || !options.capture) bot.act();
        if (screen == "game" && frame - report.firstFrame["game"] == kLevelPictureDelay) {
            picture("level.png");
            break;
        }
    }
    report.touches = bot.touches();
    return report;
}

}  // namespace larder
