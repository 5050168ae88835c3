// larder-bot: plays levels by itself on the headless director, through
// real touches on the game-play layer, and replays recorded games. Every
// game is played with the game's own data tables open (the content build's
// stage, or a package: --data), so combinations and step awards are the
// game's.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/AppInit.h"
#include "data/GameData.h"
#include "profile/UserData.h"
#include "tools/BotPlayer.h"
#include "tools/GameTables.h"
#include "tools/GoldenReplays.h"
#include "tools/LevelFixture.h"
#include "tools/PlaytestReport.h"
#include "tools/PlaytestRun.h"
#include "tools/ProgressBar.h"
#include "tools/ReplayFile.h"
#include "tools/ToolArguments.h"

namespace {

using namespace larder;

// Hero levels whose golden games include greedy games casting the skills.
constexpr int kSkillGoldenLevels[] = {14, 22};

// Several games cannot share one file, so the game's number goes between stem and extension:
// "out/run.json" for game 2 of 3 becomes "out/run.2.json". A single game keeps the given name
// untouched. The caller counts games from 1 here.
std::string recordPath(const std::string& base, int game, int games) {
    if (games == 1) return base;
    std::filesystem::path p(base);
    // stem() and extension() split at the last dot, so "a.b.json" becomes "a.b.2.json", and a name
    // without an extension just ends in ".2".
    return (p.parent_path() / (p.stem().string() + fmt::format(".{}", game) + p.extension().string())).string();
}

// Plays `games` games side by side on `jobs` threads; game k gets seed + k.
std::vector<GameResult> playMany(const GameConfig& base, BotPolicy policy, int seed, int games, int jobs,
                                 bool check, std::vector<std::vector<ReplayTouch>>* touches,
                                 const SearchBudget& budget = {}) {
    // Sized for all games before a thread starts and not resized after: each worker writes the
    // element of its own game, so the results need no lock and come back in game order, whichever
    // game ends first.
    std::vector<GameResult> results(static_cast<std::size_t>(games));
    // One touch list per game, under the same rule as the results. A null pointer means the caller
    // keeps no touches.
    if (touches) touches->assign(results.size(), {});
    // Hands out the game numbers. Each atomic increment gives a number to exactly one worker, so
    // no game is played twice or left out, and a worker with short games simply takes more of
    // them.
    std::atomic<int> next{0};
    auto worker = [&] {
        // A worker stops at the first number that is not below `games`. With 3 games and 2
        // workers, the numbers 0, 1 and 2 are played, and 3 and 4 end the two loops.
        for (int k = next++; k < games; k = next++) {
            // The config is copied because `base` is shared by all workers, and the seed must
            // differ per game. The caller's config therefore keeps its old seed: whoever saves a
            // replay has to put seed + k in again.
            GameConfig c = base;
            c.seed = seed + k;
            results[static_cast<std::size_t>(k)] =
                playGame(c, policy, static_cast<std::uint32_t>(seed + k),
                         touches ? &(*touches)[static_cast<std::size_t>(k)] : nullptr, check,
                         GameSession::kDefaultFrameBound, budget);
        }
    };
    std::vector<std::thread> threads;
    // The loop starts at 1 because the calling thread is a worker too: 4 jobs start three threads,
    // 1 job starts none. Jobs beyond the number of games find nothing left and end at once.
    for (int j = 1; j < jobs; ++j) threads.emplace_back(worker);
    worker();
    // The workers hold references to the locals and parameters of this function, so all must have
    // ended before it returns.
    for (std::thread& t : threads) t.join();
    return results;
}

// The game's data a tool plays with when --data is not given: the content
// stage of the build that made this program, else its package.
std::string defaultData() {
    // A folder counts as a stage when it holds the table catalogue, and as a package when it holds
    // the archive. The package is looked for beside the stage: for "out/stage" that is
    // "out/package". When neither is found the stage path is returned all the same, and opening it
    // later gives the error message.
    const std::string stage = defaultGameDataDir();
    // With an error code exists() does not throw: a path that cannot be examined counts as absent.
    std::error_code ec;
    if (std::filesystem::exists(stage + "/data/" + std::string(kTableCatalogue), ec)) return stage;
    const std::string package = (std::filesystem::path(stage).parent_path() / "package").string();
    if (std::filesystem::exists(package + "/" + std::string(kArchiveName), ec)) return package;
    return stage;
}

}  // namespace

// The order of the steps matters. Arguments are parsed and the report's texts and folders checked
// first; merge then runs and returns, as it needs no game data. After that the data is opened
// once, and the branches for report, replay, golden and soak each return their own status. What is
// left at the end is play.
int main(int argc, char** argv) {
    CLI::App app{"larder-bot: plays levels by itself on the headless director, through real touches, and replays "
                 "recorded games"};
    app.footer("Exit status: play: 0 every game ran, 1 a game failed, hung or could not start; replay: 0 ended as\n"
               "recorded, 2 the result differs from the recorded one, 3 unfinished, 1 the replay was refused;\n"
               "soak and golden: 0 every game kept its checks or hash, 1 otherwise; report and merge: 0 the report\n"
               "was written (with --gate: and every level passed), 1 otherwise. Without the game's data\n"
               "(build the content first): 1. Bad arguments: a one-line error and status 2.");
    // Exactly one subcommand is accepted. Several of them bind the same variables (levels, jobs,
    // dt, outDir, targetsFile, noPlots, gnuplot), which works because just one can fill them in a
    // run.
    app.require_subcommand(1);

    // Found before parsing, so that the help text can show the folder as the default of --data.
    std::string data = defaultData();
    app.add_option("--data", data,
                   "the game's data: a content stage (data/, level/) or a package folder (data.mpq); by default "
                   "the content this program's build made")
        ->capture_default_str();
    std::string levels;
    int level = 1;
    bool sp = false;
    int seed = 1;
    std::string policyName = "greedy";
    int games = 1;
    int jobs = 1;
    float dt = 1.0f / 60.0f;
    int addSteps = 0;
    bool check = false;
    std::string record;
    CLI::App* play = app.add_subcommand("play", "play games and print their results");
    play->add_option("--level", level, "level number")->required();
    play->add_flag("--sp", sp, "a level of the special stage");
    play->add_option("--seed", seed, "seed of the first game (game k uses seed + k)")->capture_default_str();
    play->add_option("--policy", policyName, "random, greedy, lookahead or mcts")
        ->check(CLI::IsMember({"random", "greedy", "lookahead", "mcts"}));
    // Used by play alone: soak and golden call playMany without a budget and get the default one,
    // while report has its own in the plan.
    SearchBudget budget;
    play->add_option("--simulations", budget.simulations, "mcts: simulated games per move")
        ->check(CLI::Range(0, 100000))
        ->capture_default_str();
    play->add_option("--rollout-moves", budget.rolloutMoves, "mcts: greedy moves each simulation ends with")
        ->check(CLI::Range(0, 1000))
        ->capture_default_str();
    play->add_option("--lookahead-moves", budget.lookaheadMoves,
                     "lookahead: moves played out, the greedy's best first (0: every move)")
        ->check(CLI::Range(0, 1000))
        ->capture_default_str();
    play->add_option("--games", games, "games to play")->check(CLI::Range(1, 1000000));
    play->add_option("--jobs", jobs, "games played side by side")->check(CLI::Range(1, 64));
    play->add_option("--dt", dt, "fixed frame time in seconds")->check(CLI::Range(0.001, 0.5));
    play->add_option("--add-steps", addSteps, "add-steps offers to accept per game");
    play->add_flag("--check", check, "check the tiles every frame and the board at every idle point");
    bool playSkills = false;
    std::string playBoosters = "-";
    play->add_flag("--skills", playSkills, "the bot casts its heroes' skills when their bars are full");
    play->add_option("--boosters", playBoosters, "boosters chosen before the level, as 7,9 (7 add steps, 8 same colour, 9 energy)")
        ->capture_default_str();
    play->add_option("--record", record, "write each game's replay (FILE, or FILE.k.ext for several)");
    // The option itself is kept, as its count() tells later whether a folder was given. The replay
    // option below fills the same string.
    CLI::Option* playLevels = play->add_option(
        "--levels", levels,
        "folder of fixture levels, level<N>.json and their maps (default: the shipped level table and maps of --data)");
    std::string content;
    play->add_option("--content", content,
                     "content folder: levels from tables/level.csv, maps from levels/ (tables from --data)");

    int first = 1, last = 15, seeds = 200;
    CLI::App* soak = app.add_subcommand(
        "soak", "greedy and random games on a range of levels, every tile and idle board checked");
    soak->add_option("--first", first, "first level")->check(CLI::Range(1, 10000));
    soak->add_option("--last", last, "last level")->check(CLI::Range(1, 10000));
    soak->add_option("--seeds", seeds, "games per level and policy (seeds 1..N)")->check(CLI::Range(1, 1000000));
    soak->add_option("--jobs", jobs, "games played side by side")->check(CLI::Range(1, 64));
    soak->add_option("--dt", dt, "fixed frame time in seconds")->check(CLI::Range(0.001, 0.5));

    // These texts are bound as typed and turned into the plan's levels, policies and shard after
    // parsing, where a bad one can be reported with its reason.
    std::string levelList = "1-15", policyList = "greedy", shardText = "1/1", outDir = "report",
                targetsFile = LARDER_SOURCE_DIR "/content/levels/target-win-rates.txt", gnuplot = "gnuplot";
    // 0 stands for "not given": the range check refuses a typed 0, so the value cannot come from
    // the user.
    int reportSeeds = 0;
    bool gate = false, noPlots = false, noProgress = false;
    // Options with a plain value, such as --sp, --dt and the search budget, are written straight
    // into the plan. It has to outlive the parsing, as the options hold references to its fields.
    PlaytestPlan plan;
    CLI::App* report = app.add_subcommand(
        "report", "play levels with one or more policies and write the difficulty report (CSV, summary, plots)");
    report->add_option("--levels", levelList, "levels, as 1-15 or 1,3,5-9, or all: every level of the table with a map")
        ->capture_default_str();
    report->add_flag("--sp", plan.sp, "levels of the special stage");
    report->add_option("--seeds", reportSeeds,
                       "games per level and policy, seeds 1..N (default: the targets file's seeds, or its gate-seeds "
                       "with --gate)")
        ->check(CLI::Range(1, 1000000));
    report->add_option("--policy", policyList, "policies, as greedy,lookahead (random, greedy, lookahead, mcts)")
        ->capture_default_str();
    report->add_option("--jobs", jobs, "games played side by side")->check(CLI::Range(1, 256));
    report->add_option("--shard", shardText, "play only the K-th of N slices of the games (merge the shards after)")
        ->capture_default_str();
    report->add_option("--out", outDir, "folder of the report (or of the shard)")->capture_default_str();
    report->add_option("--targets", targetsFile, "the designed win rates, band and seed counts")->capture_default_str();
    report->add_option("--add-steps", plan.addSteps, "add-steps offers a game may take (counted apart)")
        ->check(CLI::Range(0, 100))
        ->capture_default_str();
    report->add_option("--dt", plan.dt, "fixed frame time in seconds")->check(CLI::Range(0.001, 0.5))->capture_default_str();
    report->add_option("--simulations", plan.budget.simulations, "mcts: simulated games per move")
        ->check(CLI::Range(0, 100000))
        ->capture_default_str();
    report->add_option("--rollout-moves", plan.budget.rolloutMoves, "mcts: greedy moves each simulation ends with")
        ->check(CLI::Range(0, 1000))
        ->capture_default_str();
    report->add_option("--lookahead-moves", plan.budget.lookaheadMoves,
                       "lookahead: moves played out, the greedy's best first (0: every move)")
        ->check(CLI::Range(0, 1000))
        ->capture_default_str();
    std::string boosterList = "-";
    report->add_flag("--skills", plan.skills, "the bot casts its heroes' skills when their bars are full");
    report->add_option("--boosters", boosterList,
                       "boosters a lost game is played again with (same seed), as 7,9: the report counts the wins")
        ->capture_default_str();
    report->add_flag("--gate", gate,
                     "exit 1 when a level is never won, out of its band or broken (the quick check of the test run)");
    report->add_flag("--no-plots", noPlots, "write the plot data and script, do not run gnuplot");
    report->add_option("--gnuplot", gnuplot, "the gnuplot program")->capture_default_str();
    report->add_flag("--no-progress", noProgress, "no progress bar, even on a terminal");

    std::vector<std::string> shardDirs;
    CLI::App* merge = app.add_subcommand("merge", "merge the shards of one report run into its report");
    merge->add_option("shards", shardDirs, "the shards' folders")->required();
    merge->add_option("--out", outDir, "folder of the merged report")->required();
    merge->add_option("--targets", targetsFile, "the designed win rates, band and seed counts")->capture_default_str();
    merge->add_flag("--no-plots", noPlots, "write the plot data and script, do not run gnuplot");
    merge->add_option("--gnuplot", gnuplot, "the gnuplot program")->capture_default_str();

    std::string goldenDir = "tests/data/golden";
    bool recordGolden = false;
    CLI::App* golden = app.add_subcommand(
        "golden", "replay the golden replays and compare their result hashes (or record them anew)");
    golden->add_option("dir", goldenDir, "folder of the replays and hashes.txt")->capture_default_str();
    golden->add_flag("--record", recordGolden,
                     "record the golden levels anew (1-15, one level of each board element of 16-30, 31, 32, "
                     "33, 36, 37, 44 and 49; greedy and random, seeds 1 and 2; greedy casting the heroes' skills on 14 and "
                     "22) and write hashes.txt");
    golden->add_option("--jobs", jobs, "replays played side by side")->check(CLI::Range(1, 64));

    std::string replayFile;
    CLI::App* replay = app.add_subcommand("replay", "play a replay and print its result hash");
    replay->add_option("file", replayFile, "replay file")->required();
    CLI::Option* replayLevels =
        replay->add_option("--levels", levels, "folder of the level maps (default: the maps of --data)");

    // A status of 0 or more ends the program here with that status; a negative one lets it go on.
    if (int status = larder::parseToolArguments(app, argc, argv, "larder-bot"); status >= 0) return status;
    // Filled for report and merge alone. finishReport holds a reference to it, so it must be
    // loaded before that is called.
    DifficultyTargets targets;
    if (*report || *merge) {
        std::string why;
        // The tests stop at the first text that fails, so `why` holds the reason for that one.
        // "all" is not parsed here: it needs the level table, which is not open yet, and is
        // expanded once it is.
        if (*report &&
            ((levelList != "all" && !parseLevelList(levelList, plan.levels, &why)) ||
             !parsePolicyList(policyList, plan.policies, &why) ||
             !parseShard(shardText, plan.shard, plan.shards, &why) ||
             !parseBoosterList(boosterList, plan.boosters, &why)))
            return larder::badArguments("larder-bot", why);
        // Checked before any game is played, so an unusable folder ends the run at once and not
        // after hours of games.
        if (std::string problem = larder::outputFolderProblem(outDir); !problem.empty())
            return larder::badArguments("larder-bot", problem);
        // The list is empty for report, so this loop matters to merge alone.
        for (const std::string& d : shardDirs)
            if (std::string problem = larder::inputFolderProblem(d); !problem.empty())
                return larder::badArguments("larder-bot", problem);
        if (!loadDifficultyTargets(targetsFile, targets, &why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        // A typed --seeds wins over the targets file, even with --gate. With `--gate --seeds 50`
        // each level and policy gets 50 games; with --gate alone it gets the file's gateSeeds, and
        // with neither its seeds. Merge does not use this value, since its plan comes from the
        // shards.
        plan.seeds = reportSeeds > 0 ? reportSeeds : gate ? targets.gateSeeds : targets.seeds;
    }
    // The report of the games; with --gate, 1 when a level fails it.
    auto finishReport = [&](const PlaytestPlan& p, std::vector<GameRecord> games) {
        // Shared by report and merge, which differ in where the plan and the games come from. The
        // games are moved in and on to the writer, so the caller's list must not be used
        // afterwards.
        ReportOutcome outcome;
        std::string why, warning;
        // An empty program name is how --no-plots reaches the writer. A failure gives status 1,
        // while a warning is printed below and leaves the status as it is.
        if (!writePlaytestReport(outDir, p, std::move(games), targets, noPlots ? "" : gnuplot, &outcome, &why,
                                 &warning)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        if (!warning.empty()) std::fprintf(stderr, "larder-bot: %s\n", warning.c_str());
        std::printf("report: %s/summary.txt\n", outDir.c_str());
        // Failing levels are listed without --gate too; the flag changes just the closing line and
        // the exit status. Rate, low and high are fractions and are multiplied by 100, so 0.425
        // prints as 42.5%, but target and band are printed as they are. A negative target means
        // there is none, and that part is left out. The formatted string is a temporary that lives
        // until printf returns.
        for (const LevelVerdict& v : outcome.failures)
            std::printf("level %d %s: %s, %.1f%% won [%.1f-%.1f]%s\n", v.level, botPolicyName(v.policy),
                        v.verdict.c_str(), v.rate * 100, v.low * 100, v.high * 100,
                        v.target >= 0 ? fmt::format(", target {:.0f} +- {:.0f}", v.target, targets.band).c_str() : "");
        if (gate)
            std::printf("gate: %zu of %zu levels and policies fail\n", outcome.failures.size(), outcome.verdicts.size());
        // --gate is an option of report, so after a merge this is 0 whatever the verdicts are.
        return gate && !outcome.failures.empty() ? 1 : 0;
    };
    // Handled before the game data is opened: merging reads stored games and works where no
    // content was built. The plan is read from the shards as well, so the options of the original
    // runs need not be repeated.
    if (*merge) {
        std::vector<GameRecord> games;
        PlaytestPlan merged;
        std::string why;
        if (!readShards(shardDirs, merged, games, &why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        return finishReport(merged, std::move(games));
    }
    std::vector<std::string> folders;
    // `levels` belongs to play and to replay, so either option may have filled it.
    if (playLevels->count() > 0 || replayLevels->count() > 0) folders.push_back(levels);
    if (!content.empty()) folders.push_back(content);
    for (const std::string& folder : folders)
        if (std::string problem = larder::inputFolderProblem(folder); !problem.empty())
            return larder::badArguments("larder-bot", problem);
    if (*replay)
        if (std::string problem = larder::inputFileProblem(replayFile); !problem.empty())
            return larder::badArguments("larder-bot", problem);
    std::string error;
    // The second argument is the folder of the maps. --content wins over --levels: with "c" as
    // content the maps come from "c/levels". When neither is given the string is empty. The tables
    // come from `data` in each case.
    if (!openGameData(data, content.empty() ? levels : content + "/levels", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Games played side by side make no sound: the audio player is the main thread's.
    UserData::getInstance()->setPlaySFX(false);

    if (*report) {
        if (levelList == "all") {
            LevelRecord r;
            // Walks the level numbers up from 1 and stops at the first one without a record, so a
            // gap ends the list: with records for 1, 2 and 4, level 4 is not reached. A record
            // whose map is empty or "-" is passed over and the walk goes on. No reason is asked
            // for, because the failing lookup is the normal end of the loop.
            for (int n = 1; levelRecordFromGameData(GameData::getRealLevelId(n, plan.sp), r, nullptr); ++n)
                if (!r.mapFile.empty() && r.mapFile != "-") plan.levels.push_back(n);
            if (plan.levels.empty()) return larder::badArguments("larder-bot", "the level table has no level with a map");
        }
        // The total is counted from the plan, so "all" must have been expanded before. It covers
        // the games of this shard, not of the whole run. A null stream stands for no bar.
        ProgressBar progress(noProgress ? nullptr : stderr, shardGames(plan), "games");
        std::vector<GameRecord> games;
        if (!playPlaytest(plan, jobs, &progress, games, &error)) {
            // The bar writes to stderr as well, so it is finished before the error is printed
            // there. The path without an error finishes it too, ahead of the result lines.
            progress.finish();
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        progress.finish();
        // One slice of the games is not judged: they are stored for merge, and finishReport is not
        // run.
        if (plan.shards > 1) {
            if (!writeShard(outDir, plan, std::move(games), &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            std::printf("shard %d/%d: %s (larder-bot merge SHARD... --out DIR makes the report)\n", plan.shard,
                        plan.shards, outDir.c_str());
            return 0;
        }
        return finishReport(plan, std::move(games));
    }

    if (*replay) {
        Replay r;
        if (!loadReplay(replayFile, r, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // The level and stage come from the replay, not from options, and must be set before
        // playReplay starts the game.
        GameData::getInstance()->spMode = r.sp;
        GameData::getInstance()->currentLevelId = r.level;
        const ReplayResult res = playReplay(r);
        // A replay that was refused has no result to compare, so it gets status 1 and no hash is
        // printed.
        if (!res.ok) {
            std::fprintf(stderr, "%s\n", res.error.c_str());
            return 1;
        }
        std::printf("%s %s frames %llu\n", res.hash.c_str(), res.ended ? "ended" : "unfinished",
                    static_cast<unsigned long long>(res.frames));
        // A replay file without a hash has nothing to compare with and skips this test. The
        // difference is tested before the ending, so a game that is both different and unfinished
        // returns 2, and 3 means unfinished with no difference found.
        if (!r.hash.empty() && r.hash != res.hash) {
            std::printf("differs from the recorded %s\n", r.hash.c_str());
            return 2;
        }
        return res.ended ? 0 : 3;
    }

    if (*golden) {
        std::vector<GoldenReplay> list;
        if (recordGolden) {
            // Levels 1-15, then one level of each element of 16-30 (walls,
            // ice, locks, wooden boxes, bamboo, crabs), then belts and portals,
            // a flamer, water and oil, then shrimps and soup.
            std::vector<int> levels;
            // This list of numbers hides the outer `levels` string within the block. It holds 15 +
            // 13 = 28 levels. Two policies with two seeds make 112 replays, and the skill games on
            // levels 14 and 22 add 4, so a full recording writes 116 files.
            for (int n = 1; n <= 15; ++n) levels.push_back(n);
            for (int n : {17, 20, 22, 24, 26, 29, 31, 32, 33, 36, 37, 44, 49}) levels.push_back(n);
            for (int n : levels) {
                GameConfig base;
                if (!levelRecordFromGameData(GameData::getRealLevelId(n, false), base.record, &error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    return 1;
                }
                // The bot's fast frames: the same game in a sixth of the frames.
                base.dt = 0.1f;
                // Process-wide state that the games depend on. It changes here between levels,
                // when playMany has joined all threads of the level before.
                GameData::getInstance()->spMode = false;
                GameData::getInstance()->currentLevelId = n;
                // On the hero levels also greedy games that cast the heroes'
                // skills (taps on the skill buttons are touches like any other).
                struct Kind {
                    BotPolicy policy;
                    bool skills;
                    const char* name;
                };
                std::vector<Kind> kinds = {{BotPolicy::Greedy, false, "greedy"}, {BotPolicy::Random, false, "random"}};
                // A level listed in kSkillGoldenLevels gets a third kind of game, but only if it
                // is also in the list above; 14 and 22 both are.
                if (std::find(std::begin(kSkillGoldenLevels), std::end(kSkillGoldenLevels), n) !=
                    std::end(kSkillGoldenLevels))
                    kinds.push_back({BotPolicy::Greedy, true, "skills"});
                for (const Kind& kind : kinds) {
                    const BotPolicy policy = kind.policy;
                    const char* name = kind.name;
                    GameConfig played = base;
                    played.castSkills = kind.skills;
                    std::vector<std::vector<ReplayTouch>> touches;
                    // The numbers 1 and 2 are the first seed and the count of games, so seeds 1
                    // and 2 are played. More than two jobs bring nothing here. The touches are
                    // collected, as they are what the replay consists of.
                    const std::vector<GameResult> results = playMany(played, policy, 1, 2, jobs, false, &touches);
                    for (std::size_t k = 0; k < results.size(); ++k) {
                        const GameResult& r = results[k];
                        // One game that fails or does not end stops the whole recording. Replays
                        // saved until then stay in the folder, but the list of hashes is not
                        // written.
                        if (!r.error.empty() || !r.ended) {
                            std::fprintf(stderr, "level %d %s seed %zu: %s\n", n, name, k + 1,
                                         r.error.empty() ? "did not end" : r.error.c_str());
                            return 1;
                        }
                        Replay rep;
                        rep.level = n;
                        rep.config = played;
                        // playMany put the seed into its own copy of the config, so `played` does
                        // not have it. Without this line both replays would carry the same seed
                        // and play back a different board from the one the touches were made on.
                        rep.config.seed = static_cast<int>(k) + 1;
                        rep.touches = touches[k];
                        rep.frames = r.frames;
                        rep.hash = r.hash;
                        // The file name carries level, kind and seed, as in
                        // "level14-skills-2.json", so no two replays of a recording collide. The
                        // level is kept in the entry as well, since checking groups the replays by
                        // it.
                        GoldenReplay g{fmt::format("level{}-{}-{}.json", n, name, k + 1), r.hash, n};
                        if (!saveReplay(goldenDir + "/" + g.file, rep, &error)) {
                            std::fprintf(stderr, "%s\n", error.c_str());
                            return 1;
                        }
                        std::printf("%s %s %s score %d, %d skills cast\n", g.file.c_str(), g.hash.c_str(),
                                    r.won ? "won" : "lost", r.score, r.skillsCast);
                        // Moved last, because the lines above still read the entry's file name and
                        // hash.
                        list.push_back(std::move(g));
                    }
                }
            }
            // Written once, after all replays are saved, so the list does not name a replay that
            // is not there.
            if (!saveGoldenReplays(goldenDir, list, &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            return 0;
        }
        if (!loadGoldenReplays(goldenDir, list, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // One level at a time (the play state names it), its replays side by side.
        std::vector<std::string> verdicts(list.size());
        // Each pass takes the run of neighbours with the same level and jumps to its end, which is
        // why the loop has no step of its own. For levels 1, 1, 1, 1, 2 the runs are 0 to 3 and
        // then 4. `end` moves at least one past `i`, so the loop ends. A level that turns up again
        // later just forms another run.
        for (std::size_t i = 0; i < list.size();) {
            std::size_t end = i;
            while (end < list.size() && list[end].level == list[i].level) ++end;
            GameData::getInstance()->spMode = false;
            GameData::getInstance()->currentLevelId = list[i].level;
            // Starts at the run's first index, not at 0. As in playMany each index goes to one
            // worker, and each worker writes the verdicts of its own indexes.
            std::atomic<std::size_t> next{i};
            auto worker = [&] {
                for (std::size_t k = next++; k < end; k = next++) verdicts[k] = checkGoldenReplay(goldenDir, list[k]);
            };
            std::vector<std::thread> threads;
            for (int j = 1; j < jobs; ++j) threads.emplace_back(worker);
            worker();
            // The threads must be done before the next pass changes the current level under them,
            // and before `next` goes out of scope.
            for (std::thread& t : threads) t.join();
            i = end;
        }
        int failed = 0;
        // Printed after all checks and in list order, so the output does not depend on which
        // thread was faster. An empty verdict means the replay gave its recorded hash.
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (verdicts[k].empty()) continue;
            ++failed;
            std::printf("%s\n", verdicts[k].c_str());
        }
        std::printf("golden: %d of %zu replays differ\n", failed, list.size());
        return failed ? 1 : 0;
    }

    if (*soak) {
        int failed = 0, played = 0;
        for (int n = first; n <= last; ++n) {
            GameConfig base;
            // A level without a record ends the whole soak with status 1; it is not skipped.
            if (!levelRecordFromGameData(GameData::getRealLevelId(n, false), base.record, &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            base.dt = dt;
            GameData::getInstance()->spMode = false;
            GameData::getInstance()->currentLevelId = n;
            for (BotPolicy policy : {BotPolicy::Greedy, BotPolicy::Random}) {
                const char* name = policy == BotPolicy::Greedy ? "greedy" : "random";
                // Seeds run from 1 to `seeds`, and `true` turns the tile and board checks on. No
                // touches are kept: the printed level, policy and seed name the game to play
                // again.
                const std::vector<GameResult> results = playMany(base, policy, 1, seeds, jobs, true, nullptr);
                int won = 0;
                for (std::size_t k = 0; k < results.size(); ++k) {
                    const GameResult& r = results[k];
                    ++played;
                    won += r.won ? 1 : 0;
                    // One reason per game, the first that holds: error, then hung, then fault. A
                    // game that hung and has a fault too therefore counts once. Losing is no
                    // failure.
                    std::string why = !r.error.empty() ? "error " + r.error
                                      : r.hung         ? fmt::format("hung after {} frames", r.frames)
                                      : !r.fault.empty() ? "fault " + r.fault
                                                         : "";
                    if (why.empty()) continue;
                    ++failed;
                    std::printf("level %d %s seed %zu: %s\n", n, name, k + 1, why.c_str());
                }
                std::printf("level %d %s: %d/%d won\n", n, name, won, seeds);
                // Output to a pipe or file is buffered in blocks, so without the flush a long soak
                // would show its finished levels late.
                std::fflush(stdout);
            }
        }
        std::printf("soak: %d of %d games failed\n", failed, played);
        return failed ? 1 : 0;
    }

    GameConfig base;
    // The same order of choice as for the maps when the data was opened: the CSV of --content,
    // then the shipped table when no --levels was given, else the fixture folder. The two tables
    // are searched by the id made from level and stage, the fixtures by the plain level number.
    const bool loaded =
        !content.empty() ? loadLevelFromCsv(content + "/tables/level.csv", GameData::getRealLevelId(level, sp),
                                            base.record, &error)
        : levels.empty() ? levelRecordFromGameData(GameData::getRealLevelId(level, sp), base.record, &error)
                         : loadLevelFixture(levels, level, base.record, &error);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    base.dt = dt;
    base.acceptAddSteps = addSteps;
    base.castSkills = playSkills;
    // This text is checked later than the other arguments, after the data is open, but a bad one
    // still ends as a bad argument.
    if (std::string why; !parseBoosterList(playBoosters, base.boosters, &why))
        return larder::badArguments("larder-bot", why);
    // A replay holds the touches alone: boosters and casts would be lost from it.
    if ((!base.boosters.empty() || base.castSkills) && !record.empty())
        return larder::badArguments("larder-bot", "--record keeps no boosters or skills: play without them to record");
    // Process-wide play state is set once, before any game thread starts.
    GameData::getInstance()->spMode = sp;
    GameData::getInstance()->currentLevelId = level;
    BotPolicy policy = BotPolicy::Greedy;
    // The result is not looked at, because the option's IsMember check has already limited the
    // name to the four policies.
    parseBotPolicy(policyName, policy);

    std::vector<std::vector<ReplayTouch>> touches;
    // Touches are collected when there is a file to write them to; otherwise the null pointer
    // tells playMany to keep none.
    const std::vector<GameResult> results =
        playMany(base, policy, seed, games, jobs, check, record.empty() ? nullptr : &touches, budget);

    int won = 0, failed = 0;
    // Games are numbered from 1 in the output while seeds count up from --seed: with --seed 10,
    // game 3 has seed 12. Playing again with that seed and --games 1 repeats the one game.
    for (int k = 0; k < games; ++k) {
        const GameResult& r = results[static_cast<std::size_t>(k)];
        // A game with an error has no score or hash to show and no replay is saved for it. It
        // still counts in the total of the win rate.
        if (!r.error.empty()) {
            std::printf("game %d: error %s\n", k + 1, r.error.c_str());
            ++failed;
            continue;
        }
        const char* state = r.hung ? "hung" : r.won ? "won" : "lost";
        std::printf("game %d: seed %d %s score %d stars %d steps %d moves %d frames %llu hash %s\n", k + 1, seed + k,
                    state, r.score, r.stars, r.stepsLeft, r.moves, static_cast<unsigned long long>(r.frames),
                    r.hash.c_str());
        if (playSkills) std::printf("game %d: skills cast %d\n", k + 1, r.skillsCast);
        // A hung game with a fault counts once. A fault does not take the win away: such a game
        // can count as won and as failed.
        if (r.hung || !r.fault.empty()) ++failed;
        if (!r.fault.empty()) std::printf("game %d: fault %s\n", k + 1, r.fault.c_str());
        if (r.won) ++won;
        if (!record.empty()) {
            Replay rep;
            rep.level = level;
            rep.sp = sp;
            rep.config = base;
            // `base` does not have the game's seed, since playMany set it on a copy; the replay
            // must store the seed its touches belong to.
            rep.config.seed = seed + k;
            rep.touches = touches[static_cast<std::size_t>(k)];
            rep.frames = r.frames;
            rep.hash = r.hash;
            std::string why;
            // A replay that cannot be written counts as a failure, and the loop goes on to save
            // the others. A game can thus add two to `failed`, which does no harm as only zero or
            // not zero matters below.
            if (!saveReplay(recordPath(record, k + 1, games), rep, &why)) {
                std::fprintf(stderr, "%s\n", why.c_str());
                ++failed;
            }
        }
    }
    // The range check on --games keeps the divisor at 1 or more. Starting with 100.0 makes this a
    // floating-point division: 3 of 8 gives 37.5, where whole numbers would drop the fraction.
    std::printf("win rate: %d/%d (%.1f%%)\n", won, games, 100.0 * won / games);
    // Lost games leave the status at 0; errors, hangs, faults and unsaved replays make it 1.
    return failed ? 1 : 0;
}
