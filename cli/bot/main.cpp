// larder-bot: plays levels by itself on the headless director, through
// real touches on the game-play layer, and replays recorded games.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "data/GameData.h"
#include "engine/core/FileUtils.h"
#include "profile/UserData.h"
#include "tools/BotPlayer.h"
#include "tools/LevelFixture.h"
#include "tools/ReplayFile.h"
#include "tools/ToolArguments.h"

namespace {

using namespace larder;

std::string recordPath(const std::string& base, int game, int games) {
    if (games == 1) return base;
    std::filesystem::path p(base);
    return (p.parent_path() / (p.stem().string() + fmt::format(".{}", game) + p.extension().string())).string();
}

void useLevelDir(const std::string& dir) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(std::filesystem::absolute(dir).string() + "/");
    files->setSearchPaths({""});
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"larder-bot: plays levels by itself on the headless director, through real touches, and replays "
                 "recorded games"};
    app.footer("Exit status: play: 0 every game ran, 1 a game failed, hung or could not start; replay: 0 ended as\n"
               "recorded, 2 the result differs from the recorded one, 3 unfinished, 1 the replay was refused.\n"
               "Bad arguments: a one-line error and status 2.");
    app.require_subcommand(1);

    std::string levels = "tests/data/bot";
    int level = 1;
    bool sp = false;
    int seed = 7;
    std::string policyName = "greedy";
    int games = 1;
    int jobs = 1;
    float dt = 1.0f / 60.0f;
    int addSteps = 0;
    std::string record;
    CLI::App* play = app.add_subcommand("play", "play games and print their results");
    play->add_option("--level", level, "level number")->required();
    play->add_flag("--sp", sp, "a level of the special stage");
    play->add_option("--seed", seed, "seed of the first game (game k uses seed + k)")->required();
    play->add_option("--policy", policyName, "random or greedy")->check(CLI::IsMember({"random", "greedy"}));
    play->add_option("--games", games, "games to play")->check(CLI::Range(1, 1000000));
    play->add_option("--jobs", jobs, "games played side by side")->check(CLI::Range(1, 64));
    play->add_option("--dt", dt, "fixed frame time in seconds")->check(CLI::Range(0.001, 0.5));
    play->add_option("--add-steps", addSteps, "add-steps offers to accept per game");
    play->add_option("--record", record, "write each game's replay (FILE, or FILE.k.ext for several)");
    CLI::Option* playLevels = play->add_option("--levels", levels, "folder of level<N>.json and their maps");
    std::string content;
    play->add_option("--content", content, "content folder: levels from tables/level.csv, maps from levels/");

    std::string replayFile;
    CLI::App* replay = app.add_subcommand("replay", "play a replay and print its result hash");
    replay->add_option("file", replayFile, "replay file")->required();
    CLI::Option* replayLevels = replay->add_option("--levels", levels, "folder of the level maps");

    if (int status = larder::parseToolArguments(app, argc, argv, "larder-bot"); status >= 0) return status;
    std::vector<std::string> folders;
    if (playLevels->count() > 0 || replayLevels->count() > 0) folders.push_back(levels);
    if (!content.empty()) folders.push_back(content);
    for (const std::string& folder : folders)
        if (std::string problem = larder::inputFolderProblem(folder); !problem.empty())
            return larder::badArguments("larder-bot", problem);
    if (*replay)
        if (std::string problem = larder::inputFileProblem(replayFile); !problem.empty())
            return larder::badArguments("larder-bot", problem);
    useLevelDir(content.empty() ? levels : content + "/levels");

    if (*replay) {
        Replay r;
        std::string error;
        if (!loadReplay(replayFile, r, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        GameData::getInstance()->spMode = r.sp;
        GameData::getInstance()->currentLevelId = r.level;
        const ReplayResult res = playReplay(r);
        if (!res.ok) {
            std::fprintf(stderr, "%s\n", res.error.c_str());
            return 1;
        }
        std::printf("%s %s frames %llu\n", res.hash.c_str(), res.ended ? "ended" : "unfinished",
                    static_cast<unsigned long long>(res.frames));
        if (!r.hash.empty() && r.hash != res.hash) {
            std::printf("differs from the recorded %s\n", r.hash.c_str());
            return 2;
        }
        return res.ended ? 0 : 3;
    }

    GameConfig base;
    std::string error;
    const bool loaded = content.empty()
                            ? loadLevelFixture(levels, level, base.record, &error)
                            : loadLevelFromCsv(content + "/tables/level.csv",
                                               GameData::getRealLevelId(level, sp), base.record, &error);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    base.dt = dt;
    base.acceptAddSteps = addSteps;
    // Process-wide play state is set once, before any game thread starts.
    GameData::getInstance()->spMode = sp;
    GameData::getInstance()->currentLevelId = level;
    // Games played side by side make no sound: the audio player is the main thread's.
    larder::UserData::getInstance()->setPlaySFX(false);
    const BotPolicy policy = policyName == "random" ? BotPolicy::Random : BotPolicy::Greedy;

    std::vector<GameResult> results(static_cast<std::size_t>(games));
    std::vector<std::vector<ReplayTouch>> touches(record.empty() ? 0 : results.size());
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int k = next++; k < games; k = next++) {
            GameConfig c = base;
            c.seed = seed + k;
            results[static_cast<std::size_t>(k)] = playGame(
                c, policy, static_cast<std::uint32_t>(seed + k), record.empty() ? nullptr : &touches[static_cast<std::size_t>(k)]);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 1; j < jobs; ++j) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();

    int won = 0, failed = 0;
    for (int k = 0; k < games; ++k) {
        const GameResult& r = results[static_cast<std::size_t>(k)];
        if (!r.error.empty()) {
            std::printf("game %d: error %s\n", k + 1, r.error.c_str());
            ++failed;
            continue;
        }
        const char* state = r.hung ? "hung" : r.won ? "won" : "lost";
        std::printf("game %d: seed %d %s score %d stars %d steps %d moves %d frames %llu hash %s\n", k + 1, seed + k,
                    state, r.score, r.stars, r.stepsLeft, r.moves, static_cast<unsigned long long>(r.frames),
                    r.hash.c_str());
        if (r.hung || !r.fault.empty()) ++failed;
        if (!r.fault.empty()) std::printf("game %d: fault %s\n", k + 1, r.fault.c_str());
        if (r.won) ++won;
        if (!record.empty()) {
            Replay rep;
            rep.level = level;
            rep.sp = sp;
            rep.config = base;
            rep.config.seed = seed + k;
            rep.touches = touches[static_cast<std::size_t>(k)];
            rep.frames = r.frames;
            rep.hash = r.hash;
            std::string why;
            if (!saveReplay(recordPath(record, k + 1, games), rep, &why)) {
                std::fprintf(stderr, "%s\n", why.c_str());
                ++failed;
            }
        }
    }
    std::printf("win rate: %d/%d (%.1f%%)\n", won, games, 100.0 * won / games);
    return failed ? 1 : 0;
}
