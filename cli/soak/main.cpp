// larder-soak: plays every shipped level (every row of the level table with
// a map; placeholder rows are skipped) many times with each bot policy,
// checking after every frame that no tile is lost from the grid's
// bookkeeping and that every game ends, then replays each game on several
// threads and checks that it ends the same way. Each game runs under a wall
// clock limit as well as the frame bound, so a game stuck inside a frame is
// found too. Meant for the sanitizer build (`make soak`).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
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

namespace {

using namespace larder;
using Clock = std::chrono::steady_clock;

// The level ids of a level table in CSV: the first cell of every row after the header.
std::vector<int> levelIds(const std::string& csv, std::string* error) {
    std::ifstream in(csv);
    if (!in) {
        *error = csv + ": cannot be read";
        return {};
    }
    std::vector<int> ids;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        ids.push_back(std::atoi(line.substr(0, line.find(',')).c_str()));
    }
    return ids;
}

// One slot per worker: what it plays and since when, for the watchdog.
struct Watch {
    std::mutex mutex;
    std::string what;
    Clock::time_point since{};
    bool busy = false;
};

struct Game {
    int seed = 0;
    BotPolicy policy = BotPolicy::Random;
    GameResult played;
    Replay replay;
    ReplayResult replayed;
};

// Runs fn(i) for i in [0, n) on `jobs` threads, each under the watchdog.
template <class Fn>
void runAll(int n, int jobs, std::vector<Watch>& watches, Fn fn) {
    std::atomic<int> next{0};
    auto worker = [&](int w) {
        for (int i = next++; i < n; i = next++) {
            {
                std::lock_guard lock(watches[static_cast<std::size_t>(w)].mutex);
                watches[static_cast<std::size_t>(w)].since = Clock::now();
                watches[static_cast<std::size_t>(w)].busy = true;
            }
            fn(i, watches[static_cast<std::size_t>(w)]);
            std::lock_guard lock(watches[static_cast<std::size_t>(w)].mutex);
            watches[static_cast<std::size_t>(w)].busy = false;
        }
    };
    std::vector<std::thread> threads;
    for (int j = 1; j < jobs; ++j) threads.emplace_back(worker, j);
    worker(0);
    for (std::thread& t : threads) t.join();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays every shipped level with both bot policies, then replays the games"};
    std::string content = "content";
    int seeds = 100;
    int firstSeed = 1;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    double timeout = 300;
    std::string report;
    std::string only;
    app.add_option("--content", content, "content folder: levels from tables/level.csv, maps from levels/");
    app.add_option("--seeds", seeds, "games per level and policy (seeds first-seed, first-seed + 1, ...)")
        ->check(CLI::Range(1, 100000));
    app.add_option("--first-seed", firstSeed, "the first seed");
    app.add_option("--jobs", jobs, "games played side by side")->check(CLI::Range(1, 64));
    app.add_option("--timeout", timeout, "wall-clock seconds one game may take")->check(CLI::Range(1.0, 86400.0));
    app.add_option("--report", report, "also write the summary to this file");
    app.add_option("--levels", only, "only these level ids, as FROM-TO");
    CLI11_PARSE(app, argc, argv);

    std::string error;
    const std::string csv = content + "/tables/level.csv";
    std::vector<int> ids = levelIds(csv, &error);
    if (ids.empty()) {
        std::fprintf(stderr, "larder-soak: %s\n", error.empty() ? (csv + ": no levels").c_str() : error.c_str());
        return 1;
    }
    if (!only.empty()) {
        int from = 0, to = 0;
        if (std::sscanf(only.c_str(), "%d-%d", &from, &to) != 2) {
            std::fprintf(stderr, "larder-soak: --levels wants FROM-TO\n");
            return 1;
        }
        std::erase_if(ids, [&](int id) { return id < from || id > to; });
    }

    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(std::filesystem::absolute(content + "/levels").string() + "/");
    files->setSearchPaths({""});
    // Games keep out of any player's profile.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / fmt::format("larder-soak-{}", static_cast<long>(::getpid()));
    std::filesystem::create_directories(scratch);
    files->setWritablePath(scratch.string() + "/");
    UserData::getInstance()->setPlaySFX(false);

    // The watchdog: a game past its wall-clock limit stops the soak with its name.
    std::vector<Watch> watches(static_cast<std::size_t>(jobs));
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            for (Watch& w : watches) {
                std::lock_guard lock(w.mutex);
                if (w.busy && std::chrono::duration<double>(Clock::now() - w.since).count() > timeout) {
                    std::fprintf(stderr, "larder-soak: %s took more than %.0f s\n", w.what.c_str(), timeout);
                    std::fflush(nullptr);
                    std::_Exit(3);
                }
            }
        }
    });

    const auto began = Clock::now();
    long played = 0, ended = 0, won = 0, replays = 0, failures = 0, levels = 0, placeholders = 0;
    std::vector<std::string> problems;
    std::ostringstream lines;
    for (int id : ids) {
        const bool sp = GameData::isSPLevel(id);
        const int level = GameData::getLevelId(id);
        GameConfig base;
        if (!loadLevelFromCsv(csv, id, base.record, &error)) {
            problems.push_back(fmt::format("level {}: {}", id, error));
            ++failures;
            continue;
        }
        // A row without its map yet ("-") is a placeholder, not a shipped level.
        if (base.record.mapFile.empty() || base.record.mapFile == "-") {
            ++placeholders;
            continue;
        }
        ++levels;
        // The play state is process-wide: one level at a time, its games side by side.
        GameData::getInstance()->spMode = sp;
        GameData::getInstance()->currentLevelId = level;
        const auto levelBegan = Clock::now();
        std::vector<Game> games(static_cast<std::size_t>(seeds) * 2);
        for (std::size_t i = 0; i < games.size(); ++i) {
            games[i].seed = firstSeed + static_cast<int>(i / 2);
            games[i].policy = i % 2 == 0 ? BotPolicy::Random : BotPolicy::Greedy;
        }
        auto name = [&](const Game& g) {
            return fmt::format("level {} seed {} {}", id, g.seed, g.policy == BotPolicy::Random ? "random" : "greedy");
        };
        runAll(static_cast<int>(games.size()), jobs, watches, [&](int i, Watch& w) {
            Game& g = games[static_cast<std::size_t>(i)];
            {
                std::lock_guard lock(w.mutex);
                w.what = name(g);
            }
            GameConfig c = base;
            c.seed = g.seed;
            std::vector<ReplayTouch> touches;
            g.played = playGame(c, g.policy, static_cast<std::uint32_t>(g.seed), &touches, true);
            g.replay.level = level;
            g.replay.sp = sp;
            g.replay.config = c;
            g.replay.touches = std::move(touches);
            g.replay.frames = g.played.frames;
            g.replay.hash = g.played.hash;
        });
        // The same games again from their touches, on several threads at once.
        runAll(static_cast<int>(games.size()), jobs, watches, [&](int i, Watch& w) {
            Game& g = games[static_cast<std::size_t>(i)];
            {
                std::lock_guard lock(w.mutex);
                w.what = "the replay of " + name(g);
            }
            if (g.played.error.empty()) g.replayed = playReplay(g.replay);
        });
        int levelEnded = 0, levelWon = 0, levelBad = 0;
        for (const Game& g : games) {
            ++played;
            std::string wrong;
            if (!g.played.error.empty())
                wrong = "error " + g.played.error;
            else if (!g.played.fault.empty())
                wrong = "lost a tile: " + g.played.fault;
            else if (g.played.hung || !g.played.ended)
                wrong = fmt::format("did not end within {} frames", g.played.frames);
            else if (!g.replayed.ok)
                wrong = "replay failed: " + g.replayed.error;
            else if (!g.replayed.ended || g.replayed.hash != g.played.hash || g.replayed.frames != g.played.frames)
                wrong = fmt::format("replay differs: hash {} frames {} (played {} frames {})", g.replayed.hash,
                                    g.replayed.frames, g.played.hash, g.played.frames);
            if (g.played.ended) ++levelEnded;
            if (g.played.won) ++levelWon;
            if (g.replayed.ok) ++replays;
            if (!wrong.empty()) {
                ++levelBad;
                problems.push_back(name(g) + ": " + wrong);
            }
        }
        ended += levelEnded;
        won += levelWon;
        failures += levelBad;
        const double seconds = std::chrono::duration<double>(Clock::now() - levelBegan).count();
        const std::string line = fmt::format("level {:5}: {} games, {} ended, {} won, {} wrong, {:.1f} s", id,
                                             games.size(), levelEnded, levelWon, levelBad, seconds);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        lines << line << "\n";
    }
    finished.store(true);
    watchdog.join();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);

    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::string summary = fmt::format(
        "soak: {} levels x {} seeds x 2 policies = {} games ({} ended, {} won), {} replays on {} threads, {} wrong, "
        "{:.0f} s; {} rows without a map yet skipped\n",
        levels, seeds, played, ended, won, replays, jobs, failures, seconds, placeholders);
    for (const std::string& p : problems) summary += "  " + p + "\n";
    std::printf("%s", summary.c_str());
    if (!report.empty()) {
        std::ofstream out(report);
        out << lines.str() << summary;
    }
    return failures == 0 ? 0 : 1;
}
