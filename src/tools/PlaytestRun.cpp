/*
 * Plays one shard's games and returns a GameRecord for each. playPlaytest first looks up the
 * record of every level in the plan, then goes level by level: it gathers the shard's places, sets
 * the shared play state on GameData, and lets worker threads draw places from one atomic counter.
 * Each worker writes to its own slot, and the slots are appended once the level's threads have
 * joined. `out` is assigned only after the last level.
 */
#include "tools/PlaytestRun.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <fmt/format.h>

#include "data/GameData.h"
#include "tools/GameTables.h"
#include "tools/ProgressBar.h"

namespace larder {

std::size_t shardGames(const PlaytestPlan& plan) {
    std::size_t n = 0;
    // Same inShard test by which playPlaytest picks its games, so this count can serve as the
    // total for its one advance() per game.
    for (std::size_t place = 0; place < plan.size(); ++place) n += plan.inShard(place);
    return n;
}

namespace {

GameRecord recordOf(const PlannedGame& g, const GameResult& r) {
    GameRecord rec;
    rec.level = g.level;
    rec.policy = g.policy;
    rec.seed = g.seed;
    rec.addStepsTaken = r.addStepsTaken;
    rec.skillsCast = r.skillsCast;
    rec.score = r.score;
    rec.stars = r.stars;
    rec.stepsLeft = r.stepsLeft;
    rec.moves = r.moves;
    rec.frames = r.frames;
    rec.hash = r.hash;
    // The first matching case wins: a start error hides a fault, and a fault hides a hang. The
    // figures above are copied in all cases, so a failed game still carries its score and frames.
    if (!r.error.empty()) {
        rec.result = "failed";
        rec.detail = r.error;
    } else if (!r.fault.empty()) {
        rec.result = "failed";
        rec.detail = r.fault;
    } else if (r.hung) {
        rec.result = "hung";
        rec.detail = fmt::format("no end after {} frames", r.frames);
    } else {
        rec.result = r.won ? "won" : "lost";
    }
    return rec;
}

}  // namespace

bool playPlaytest(const PlaytestPlan& plan, int jobs, ProgressBar* progress, std::vector<GameRecord>& out,
                  std::string* error) {
    // Every level is resolved before a game is played, so an unknown level costs no playing time
    // and leaves `out` as it was.
    std::vector<LevelRecord> records(plan.levels.size());
    for (std::size_t i = 0; i < plan.levels.size(); ++i) {
        std::string why;
        if (!levelRecordFromGameData(GameData::getRealLevelId(plan.levels[i], plan.sp), records[i], &why)) {
            if (error) *error = fmt::format("{}level {}: {}", plan.sp ? "special " : "", plan.levels[i], why);
            return false;
        }
    }
    std::vector<GameRecord> games;
    // Places run level by level. With 2 policies and 50 seeds perLevel is 100, so the level at
    // index 3 owns places 300 to 399.
    const std::size_t perLevel = plan.policies.size() * static_cast<std::size_t>(plan.seeds);
    for (std::size_t li = 0; li < plan.levels.size(); ++li) {
        std::vector<std::size_t> places;
        for (std::size_t p = li * perLevel; p < (li + 1) * perLevel; ++p)
            if (plan.inShard(p)) places.push_back(p);
        if (places.empty()) continue;
        // The searching policies' games first, so that the cheap ones fill the tail.
        auto cost = [&](std::size_t p) { return static_cast<int>(plannedGame(plan, p).policy); };
        // The cost is just the policy's enum value, highest first, so the order of BotPolicy's
        // values decides the schedule and the order of the records. Ties keep the plan's order.
        std::stable_sort(places.begin(), places.end(), [&](std::size_t a, std::size_t b) { return cost(a) > cost(b); });
        // Process-wide play state, set while no game runs.
        GameData::getInstance()->spMode = plan.sp;
        GameData::getInstance()->currentLevelId = plan.levels[li];
        std::vector<GameRecord> results(places.size());
        // Each next++ hands out a different index, and `results` already has its full size, so
        // workers fill their slots without a lock.
        std::atomic<std::size_t> next{0};
        auto worker = [&] {
            for (std::size_t k = next++; k < places.size(); k = next++) {
                const PlannedGame g = plannedGame(plan, places[k]);
                GameConfig c;
                c.record = records[li];
                c.seed = g.seed;
                c.dt = plan.dt;
                c.acceptAddSteps = plan.addSteps;
                c.castSkills = plan.skills;
                const GameResult r = playGame(c, g.policy, static_cast<std::uint32_t>(g.seed), nullptr, false,
                                              GameSession::kDefaultFrameBound, plan.budget);
                results[k] = recordOf(g, r);
                // A lost game is played again, same seed, with the boosters.
                if (!plan.boosters.empty() && results[k].result == "lost") {
                    c.boosters = plan.boosters;
                    const GameResult again = playGame(c, g.policy, static_cast<std::uint32_t>(g.seed), nullptr, false,
                                                      GameSession::kDefaultFrameBound, plan.budget);
                    results[k].wonWithBoosters = again.won && again.error.empty() && again.fault.empty();
                }
                if (progress) progress->advance();
            }
        };
        std::vector<std::thread> threads;
        // The calling thread is a worker too, hence the loop from 1: 8 jobs for 3 places start 2
        // threads, and 0 jobs still give one worker.
        const int workers = std::max(1, std::min<int>(jobs, static_cast<int>(places.size())));
        for (int j = 1; j < workers; ++j) threads.emplace_back(worker);
        worker();
        // All workers must be done before `results` is read and before the next level changes the
        // play state.
        for (std::thread& t : threads) t.join();
        for (GameRecord& r : results) games.push_back(std::move(r));
    }
    out = std::move(games);
    return true;
}

}  // namespace larder
