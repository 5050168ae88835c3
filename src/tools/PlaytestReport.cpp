/*
 * Checks the games of a playtest against its plan, sums them up per level and policy, and writes
 * the results as tables, a readable summary and gnuplot input. Games are first put in plan order
 * by orderGames; levelStats groups neighbours and the writers step through its rows by the number
 * of policies, so both depend on that order and on no game being absent. A run can also be split:
 * writeShard stores one part, and readShards checks the parts against each other and joins them
 * into a whole plan and game list, which writePlaytestReport can take.
 */
#include "tools/PlaytestReport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "tools/ToolArguments.h"

namespace larder {

namespace fs = std::filesystem;

namespace {

// The normal quantile for a two-sided 95% interval, used by wilsonInterval.
constexpr double kZ95 = 1.959963984540054;

// Quotes a field only when it needs it and doubles inner quotes, so a,"b" becomes "a,""b""". A
// newline turns into a space because parseGamesCsv reads line by line and would see a quoted line
// break as two broken lines.
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c == '\n' ? ' ' : c);
    return q + "\"";
}

// One CSV line into its fields; false on an unclosed quote.
bool splitCsvLine(const std::string& line, std::vector<std::string>& fields) {
    // One empty field is there from the start, so fields.back() is valid at once and "a,,b" gives
    // three fields, the middle one empty. It also clears what the last line left in the caller's
    // reused vector.
    fields.assign(1, "");
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one character, so the second is skipped;
            // testing for a lone quote first would end the field too early.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return !quoted;
}

// Reads a number that must fill the field. After "12" the stream is at its end and peek gives eof;
// "12x" leaves the x and is refused, as is a value too large for T, which sets the fail state.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    std::istringstream in(s);
    in >> out;
    return in && in.peek() == std::char_traits<char>::eof();
}

bool writeFile(const fs::path& path, const std::string& text, std::string* error) {
    // Written beside and renamed, so that a report never holds half a file.
    const fs::path tmp = path.string() + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffer, so a full disk shows up in the test below and not after the
        // file has been renamed into place.
        out.close();
        if (!out) {
            if (error) *error = fmt::format("{}: cannot be written", path.string());
            return false;
        }
    }
    std::error_code ec;
    // The temporary file lies in the same folder because a rename cannot cross file systems. On
    // POSIX it replaces an existing file in one step.
    fs::rename(tmp, path, ec);
    if (ec) {
        if (error) *error = fmt::format("{}: cannot be written ({})", path.string(), ec.message());
        return false;
    }
    return true;
}

// Any text from outputFolderProblem is passed on as the error and nothing is created. Missing
// parent folders are made too, and a folder that already exists is accepted.
bool makeFolder(const std::string& dir, std::string* error) {
    if (std::string problem = outputFolderProblem(dir); !problem.empty()) {
        if (error) *error = problem;
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        if (error) *error = fmt::format("{}: cannot be made ({})", dir, ec.message());
        return false;
    }
    return true;
}

// Gives policies.size() when the plan lacks the policy, which placeOf uses as its sign for "not
// found".
std::size_t policyIndex(const PlaytestPlan& plan, BotPolicy p) {
    return static_cast<std::size_t>(std::find(plan.policies.begin(), plan.policies.end(), p) - plan.policies.begin());
}

// The game's place in the plan, or plan.size() when the plan has no such game.
std::size_t placeOf(const PlaytestPlan& plan, const GameRecord& g) {
    const auto level = std::find(plan.levels.begin(), plan.levels.end(), g.level);
    const std::size_t policy = policyIndex(plan, g.policy);
    if (level == plan.levels.end() || policy == plan.policies.size() || g.seed < 1 || g.seed > plan.seeds)
        return plan.size();
    const std::size_t seeds = static_cast<std::size_t>(plan.seeds);
    // The reverse of plannedGame, and it must keep the same nesting. With two policies and 3
    // seeds, the second level, second policy and seed 2 give (1*2 + 1)*3 + 1 = 10.
    return (static_cast<std::size_t>(level - plan.levels.begin()) * plan.policies.size() + policy) * seeds +
           static_cast<std::size_t>(g.seed - 1);
}

// Orders the games by their place and checks that each place of the plan
// (of the shard, when `shardOnly`) is there once.
bool orderGames(const PlaytestPlan& plan, std::vector<GameRecord>& games, bool shardOnly, std::string* error) {
    // Pairs of place and index into `games`: sorting these is cheap and leaves the records alone,
    // so every failure below returns with the caller's games untouched.
    std::vector<std::pair<std::size_t, std::size_t>> order;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const std::size_t place = placeOf(plan, games[i]);
        if (place == plan.size() || (shardOnly && !plan.inShard(place))) {
            if (error)
                *error = fmt::format("level {} {} seed {} is not a game of this run", games[i].level,
                                     botPolicyName(games[i].policy), games[i].seed);
            return false;
        }
        order.emplace_back(place, i);
    }
    std::sort(order.begin(), order.end());
    // After sorting, two records of the same game are neighbours, so comparing each with the one
    // before finds every repeat.
    for (std::size_t i = 1; i < order.size(); ++i)
        if (order[i].first == order[i - 1].first) {
            const GameRecord& g = games[order[i].second];
            if (error)
                *error = fmt::format("level {} {} seed {} is there twice", g.level, botPolicyName(g.policy), g.seed);
            return false;
        }
    std::size_t expected = 0;
    for (std::size_t place = 0; place < plan.size(); ++place) expected += !shardOnly || plan.inShard(place);
    // Foreign and repeated games are gone by now, so an equal count proves that each place is
    // filled, and the count can only fall short, which keeps the unsigned subtraction from
    // wrapping. For 10 places, shard 3 of 3 expects places 2, 5 and 8, hence 3 games.
    if (order.size() != expected) {
        if (error) *error = fmt::format("{} of the run's {} games are missing", expected - order.size(), expected);
        return false;
    }
    std::vector<GameRecord> sorted;
    sorted.reserve(games.size());
    for (const auto& [place, i] : order) sorted.push_back(std::move(games[i]));
    games = std::move(sorted);
    return true;
}

std::string gamesCsv(const std::vector<GameRecord>& games) {
    std::string s = gamesCsvHeader();
    for (const GameRecord& g : games) s += gameCsvLine(g);
    return s;
}

// Nearest rank of the sorted values; 0 for none.
int quantile(const std::vector<int>& sorted, double q) {
    if (sorted.empty()) return 0;
    // The index is the share of the count rounded down: of 4 values the 0.5 quantile is index 2,
    // the third and so the upper of the two middle ones. The minimum keeps q = 1 inside the
    // vector.
    const std::size_t at = std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())));
    return sorted[at];
}

// The sums for one policy on one level. `low`, `high` and rate() are shares from 0 to 1, while
// `target` is in percent with a negative value for none, so comparisons have to multiply the
// shares by 100.
struct LevelStats {
    int level = 0;
    BotPolicy policy = BotPolicy::Greedy;
    // `won` counts outright wins only. `broken` counts results that are neither won nor lost; such
    // games stay in `games` and so lower the win rate.
    int games = 0, won = 0, wonWithExtra = 0, wonWithBoosters = 0, broken = 0;
    long long skills = 0;
    double low = 0, high = 0;
    std::vector<int> scores, stepsLeft;  // of the games won outright, sorted
    int stars[4] = {0, 0, 0, 0};
    long long moves = 0;
    double target = -1;
    std::string verdict;
    std::string brokenDetail;

    double rate() const { return games ? static_cast<double>(won) / games : 0.0; }
};

std::vector<LevelStats> levelStats(const PlaytestPlan& plan, const std::vector<GameRecord>& games,
                                   const DifficultyTargets& targets) {
    std::vector<LevelStats> stats;
    // Games come ordered by place: each level's policies, each policy's seeds.
    for (const GameRecord& g : games) {
        // A change of level or policy opens a new row. Unsorted games would split one pair over
        // several rows and upset the fixed step the writers use.
        if (stats.empty() || stats.back().level != g.level || stats.back().policy != g.policy) {
            stats.emplace_back();
            stats.back().level = g.level;
            stats.back().policy = g.policy;
        }
        LevelStats& s = stats.back();
        ++s.games;
        s.moves += g.moves;
        s.skills += g.skillsCast;
        // Counted apart from the result below, so a game that was lost and then won with boosters
        // is in this sum and still not in `won`.
        s.wonWithBoosters += g.wonWithBoosters ? 1 : 0;
        if (g.wonOutright()) {
            ++s.won;
            s.scores.push_back(g.score);
            s.stepsLeft.push_back(g.stepsLeft);
            // The clamp keeps an odd star count from a file inside the four-element array.
            s.stars[std::clamp(g.stars, 0, 3)]++;
        } else if (g.result == "won") {
            ++s.wonWithExtra;
        } else if (g.result != "lost") {
            // The counter is zero only for the first broken game, so the detail names that one,
            // the lowest broken seed of the row.
            if (s.broken++ == 0) s.brokenDetail = fmt::format("seed {} {}{}", g.seed, g.result, g.detail.empty() ? "" : " " + g.detail);
        }
    }
    for (LevelStats& s : stats) {
        std::sort(s.scores.begin(), s.scores.end());
        std::sort(s.stepsLeft.begin(), s.stepsLeft.end());
        wilsonInterval(s.won, s.games, s.low, s.high);
        // The designed curve is the greedy bot's.
        s.target = s.policy == BotPolicy::Greedy ? targets.target(s.level, plan.sp) : -1;
        // The first match decides. A broken game outranks any win rate, whatever the policy;
        // "never won" comes before the missing target so that an unwinnable level without a target
        // still stands out. With target 60 and band 10, an interval of 38-49 is "too hard" since
        // 49 < 50, but 38-55 is "ok" because it reaches into the band.
        if (s.broken > 0) s.verdict = "broken";
        else if (s.policy != BotPolicy::Greedy) s.verdict = "-";
        else if (s.won == 0) s.verdict = "never won";
        else if (s.target < 0) s.verdict = "no target";
        // Out of its band only when the whole interval is: a few seeds
        // cannot tell more.
        else if (s.high * 100 < s.target - targets.band) s.verdict = "too hard";
        else if (s.low * 100 > s.target + targets.band) s.verdict = "too easy";
        else s.verdict = "ok";
    }
    return stats;
}

std::string percent(double share) { return fmt::format("{:.1f}", share * 100); }

// One line per row of stats. The arguments follow the header's columns by position, so a new
// column has to be added to the header, the format and the arguments at the same place.
std::string reportCsv(const std::vector<LevelStats>& stats, const DifficultyTargets& targets) {
    std::string s =
        "level,policy,games,won,win_rate,ci_low,ci_high,won_with_extra_steps,won_with_boosters,broken,"
        "steps_left_mean,steps_left_p50,score_p10,score_p25,score_p50,score_p75,score_p90,stars1,stars2,stars3,"
        "moves_mean,skills_mean,target,band_low,band_high,verdict\n";
    for (const LevelStats& l : stats) {
        double stepsMean = 0;
        for (int v : l.stepsLeft) stepsMean += v;
        // Without an outright win there are no values to average, and the mean stays 0.
        if (!l.stepsLeft.empty()) stepsMean /= static_cast<double>(l.stepsLeft.size());
        // Levels and policies with no target leave these three fields empty; otherwise the band is
        // cut to 0-100, so target 95 with band 10 is written as 85 to 100.
        const bool hasTarget = l.target >= 0;
        s += fmt::format("{},{},{},{},{},{},{},{},{},{},{:.2f},{},{},{},{},{},{},{},{},{},{:.2f},{:.2f},{},{},{},{}\n",
                         l.level, botPolicyName(l.policy), l.games, l.won, percent(l.rate()), percent(l.low),
                         percent(l.high), l.wonWithExtra, l.wonWithBoosters, l.broken, stepsMean, quantile(l.stepsLeft, 0.5), quantile(l.scores, 0.1),
                         quantile(l.scores, 0.25), quantile(l.scores, 0.5), quantile(l.scores, 0.75),
                         quantile(l.scores, 0.9), l.stars[1], l.stars[2], l.stars[3],
                         l.games ? static_cast<double>(l.moves) / l.games : 0.0,
                         l.games ? static_cast<double>(l.skills) / l.games : 0.0,
                         hasTarget ? fmt::format("{:.1f}", l.target) : "",
                         hasTarget ? fmt::format("{:.1f}", std::max(0.0, l.target - targets.band)) : "",
                         hasTarget ? fmt::format("{:.1f}", std::min(100.0, l.target + targets.band)) : "",
                         csvField(l.verdict));
    }
    return s;
}

std::string summaryText(const PlaytestPlan& plan, const std::vector<LevelStats>& stats,
                        const DifficultyTargets& targets) {
    std::string policies;
    for (BotPolicy p : plan.policies) policies += (policies.empty() ? "" : ", ") + std::string(botPolicyName(p));
    std::string s = fmt::format(
        "Playtest of {}levels {}: {}, seeds 1-{} each, {} add-steps offer{} taken per game at most, dt {}\n"
        "Win rate in percent (won without extra steps) with its 95% interval; the target is the greedy\n"
        "bot's, and a level is out of its band when its whole interval is more than {:.0f} points away.\n"
        "extra: the share won only after an add-steps offer; score50: the median score of the games won.\n\n",
        plan.sp ? "special " : "", levelListText(plan.levels), policies, plan.seeds, plan.addSteps,
        plan.addSteps == 1 ? "" : "s", plan.dt, targets.band);
    const bool boosters = !plan.boosters.empty();
    if (boosters)
        s += fmt::format("boost: the share lost, and won when played again with the boosters {}.\n",
                         boosterListText(plan.boosters));
    if (plan.skills) s += "skills: the hero skills the bot cast per game.\n";
    if (boosters || plan.skills) s += "\n";
    // The column widths here and in the row code below have to match. The 20 characters of a
    // policy column hold the longest cell, "100.0 [100.0-100.0]", which takes 19.
    s += fmt::format("{:<6}{:>7}", "level", "target");
    for (BotPolicy p : plan.policies) {
        s += fmt::format("  {:<20}{:>6}{:>8}", botPolicyName(p), "extra", "score50");
        if (boosters) s += fmt::format("{:>6}", "boost");
        if (plan.skills) s += fmt::format("{:>7}", "skills");
    }
    s += "  verdict\n";
    // Points into `stats`, which does not change here, so the pointers stay valid for the list at
    // the end.
    std::vector<const LevelStats*> out;
    // One step covers all policies of a level. This works because orderGames has made sure that
    // each level and policy pair has its games and thus its row.
    for (std::size_t i = 0; i < stats.size(); i += plan.policies.size()) {
        const LevelStats& first = stats[i];
        double target = targets.target(first.level, plan.sp);
        s += fmt::format("{:<6}{:>7}", first.level, target >= 0 ? fmt::format("{:.0f}", target) : "-");
        std::string verdicts;
        for (std::size_t k = 0; k < plan.policies.size() && i + k < stats.size(); ++k) {
            const LevelStats& l = stats[i + k];
            s += fmt::format("  {:<20}{:>6}{:>8}",
                             fmt::format("{:>5} [{}-{}]", percent(l.rate()), percent(l.low), percent(l.high)),
                             percent(l.games ? static_cast<double>(l.wonWithExtra) / l.games : 0.0),
                             quantile(l.scores, 0.5));
            if (boosters) s += fmt::format("{:>6}", percent(l.games ? static_cast<double>(l.wonWithBoosters) / l.games : 0.0));
            if (plan.skills) s += fmt::format("{:>7.2f}", l.games ? static_cast<double>(l.skills) / l.games : 0.0);
            // "no target" passes this test, so such a level is listed to look at, although
            // writePlaytestReport does not count it as a failure.
            if (l.verdict != "-" && l.verdict != "ok") {
                verdicts += (verdicts.empty() ? "" : ", ") +
                            (plan.policies.size() > 1 ? std::string(botPolicyName(l.policy)) + " " : "") + l.verdict;
                out.push_back(&l);
            }
        }
        s += "  " + (verdicts.empty() ? std::string("ok") : verdicts) + "\n";
    }
    s += "\n";
    if (out.empty()) {
        s += "Every level is in its band.\n";
    } else {
        s += "Levels to look at:\n";
        for (const LevelStats* l : out) {
            s += fmt::format("  level {} {}: {}, {}% won [{}-{}]", l->level, botPolicyName(l->policy), l->verdict,
                             percent(l->rate()), percent(l->low), percent(l->high));
            if (l->target >= 0) s += fmt::format(", target {:.0f} +- {:.0f}", l->target, targets.band);
            if (l->broken) s += fmt::format(", {} broken game{} (first: {})", l->broken, l->broken == 1 ? "" : "s", l->brokenDetail);
            s += "\n";
        }
    }
    return s;
}

// The columns are level, target and band in 1 to 4, then three for each policy, so policy k starts
// at column 5 + 3k. plotScript relies on these positions.
std::string winRateData(const PlaytestPlan& plan, const std::vector<LevelStats>& stats,
                        const DifficultyTargets& targets) {
    std::string s = "# level target band_low band_high";
    for (BotPolicy p : plan.policies) s += fmt::format(" {0} {0}_low {0}_high", botPolicyName(p));
    s += "\n";
    for (std::size_t i = 0; i < stats.size(); i += plan.policies.size()) {
        const double t = targets.target(stats[i].level, plan.sp);
        // A level without a target gets "?" in its place, which plotScript declares as missing
        // data, so the columns after it keep their numbers.
        s += t >= 0 ? fmt::format("{} {:.1f} {:.1f} {:.1f}", stats[i].level, t, std::max(0.0, t - targets.band),
                                  std::min(100.0, t + targets.band))
                    : fmt::format("{} ? ? ?", stats[i].level);
        for (std::size_t k = 0; k < plan.policies.size() && i + k < stats.size(); ++k) {
            const LevelStats& l = stats[i + k];
            s += fmt::format(" {} {} {}", percent(l.rate()), percent(l.low), percent(l.high));
        }
        s += "\n";
    }
    return s;
}

std::string scoreData(const PlaytestPlan& plan, const std::vector<LevelStats>& stats) {
    std::string s = "# one block per policy: level p10 p25 p50 p75 p90 of the scores of games won outright\n";
    for (std::size_t k = 0; k < plan.policies.size(); ++k) {
        s += fmt::format("# {}\n", botPolicyName(plan.policies[k]));
        // Starting at k and stepping by the number of policies picks the rows of policy k across
        // the levels.
        for (std::size_t i = k; i < stats.size(); i += plan.policies.size()) {
            const LevelStats& l = stats[i];
            if (l.scores.empty()) s += fmt::format("{} ? ? ? ? ?\n", l.level);
            else
                s += fmt::format("{} {} {} {} {} {}\n", l.level, quantile(l.scores, 0.1), quantile(l.scores, 0.25),
                                 quantile(l.scores, 0.5), quantile(l.scores, 0.75), quantile(l.scores, 0.9));
        }
        // With the newline of the last row this leaves two blank lines, which is how gnuplot
        // separates data sets. plotScript picks the block of policy k with "index k".
        s += "\n\n";
    }
    return s;
}

// Builds a script that refers to the data files by bare name, so it has to run inside the report
// folder. The plan needs at least one level, since the lowest and highest are dereferenced, and at
// least one policy, since the box width divides by their number.
std::string plotScript(const PlaytestPlan& plan) {
    static const char* kColours[] = {"#1f5fa8", "#c0392b", "#7d3c98", "#d68910", "#117a65"};
    const int lo = *std::min_element(plan.levels.begin(), plan.levels.end());
    const int hi = *std::max_element(plan.levels.begin(), plan.levels.end());
    const std::size_t n = plan.policies.size();
    std::string s = fmt::format(
        "# Drawn by larder-bot report: gnuplot plots.gp (in this folder).\n"
        "set terminal pngcairo size 1100,620 font \"DejaVu Sans,11\"\n"
        "set datafile missing \"?\"\n"
        "set xrange [{}:{}]\n"
        "set xtics 1 out nomirror\n"
        "set grid ytics\n"
        "set key outside right top\n"
        "set xlabel \"level\"\n\n"
        "set output \"win-rate.png\"\n"
        "set title \"Win rate per level against the designed curve ({}seeds 1-{})\"\n"
        "set ylabel \"games won without extra steps (%)\"\n"
        "set yrange [0:105]\n"
        "plot \"win-rate.dat\" using 1:3:4 with filledcurves fillcolor rgb \"#dcebd5\" title \"target band\", \\\n"
        "     \"\" using 1:2 with lines linewidth 2 linecolor rgb \"#3c7a2e\" title \"target (greedy)\"",
        lo - 0.5, hi + 0.5, plan.sp ? "special stage, " : "", plan.seeds);
    // Each policy is moved sideways so that its error bars do not cover the others: three policies
    // sit at -0.12, 0 and +0.12 around the level. The casts matter, as the unsigned k minus a
    // larger number would wrap. The columns are rate, low and high, as winRateData lays them out.
    for (std::size_t k = 0; k < n; ++k)
        s += fmt::format(", \\\n     \"\" using ($1+{:.2f}):{}:{}:{} with yerrorlines pointtype 7 linecolor rgb \"{}\" title \"{}\"",
                         (static_cast<double>(k) - (static_cast<double>(n) - 1) / 2) * 0.12, 5 + 3 * k, 6 + 3 * k,
                         7 + 3 * k, kColours[k % 5], botPolicyName(plan.policies[k]));
    s += "\n\nset output \"scores.png\"\n"
         "set title \"Scores of the games won outright: 10th, 25th, 50th, 75th and 90th percentile\"\n"
         "set ylabel \"score\"\n"
         "set yrange [0:*]\n"
         "set boxwidth " + fmt::format("{:.2f}", 0.7 / static_cast<double>(n)) + " absolute\n"
         "set style fill solid 0.35\n"
         "plot ";
    for (std::size_t k = 0; k < n; ++k) {
        const std::string x = fmt::format("($1+{:.2f})", (static_cast<double>(k) - (static_cast<double>(n) - 1) / 2) * 0.7 / n);
        // Candlesticks take box bottom, whisker bottom, whisker top and box top, hence columns
        // 3:2:6:5 for the 25th, 10th, 90th and 75th percentiles. The second plot gives the median
        // four times, which draws a flat line across the box.
        s += fmt::format(
            "{}\"scores.dat\" index {} using {}:3:2:6:5 with candlesticks whiskerbars linecolor rgb \"{}\" title \"{}\", \\\n"
            "     \"\" index {} using {}:4:4:4:4 with candlesticks linecolor rgb \"{}\" notitle",
            k ? ", \\\n     " : "", k, x, kColours[k % 5], botPolicyName(plan.policies[k]), k, x, kColours[k % 5]);
    }
    s += "\n";
    return s;
}

// Runs `program script` inside `dir`; "" when it exited 0, else what happened.
std::string runInFolder(const std::string& program, const std::string& dir, const std::string& script) {
    const pid_t pid = ::fork();
    if (pid < 0) return "cannot start a process";
    if (pid == 0) {
        // The folder is changed in the child alone, so the caller's working directory stays as it
        // is. A relative program path containing a slash is looked up from `dir`.
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        // No shell is involved, so spaces in the names need no quoting. execvp returns only on
        // failure, and the 127 after it is what the parent reports as "was not found". _exit skips
        // the exit handlers and stream buffers copied from the parent, which could otherwise write
        // output twice.
        const char* argv[] = {program.c_str(), script.c_str(), nullptr};
        ::execvp(program.c_str(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR just waits again.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return "lost the process";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return program + " was not found";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return program + " failed";
    return "";
}

}  // namespace

// The one definition of the column order. gameCsvLine writes by it, and parseGamesCsv compares the
// first line with it and then reads the fields by number, so all three change together.
std::string gamesCsvHeader() {
    return "level,policy,seed,result,add_steps_taken,score,stars,steps_left,moves,frames,hash,detail,skills_cast,"
           "won_with_boosters\n";
}

std::string gameCsvLine(const GameRecord& g) {
    return fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{},{}\n", g.level, botPolicyName(g.policy), g.seed,
                       g.result, g.addStepsTaken, g.score, g.stars, g.stepsLeft, g.moves, g.frames, csvField(g.hash),
                       csvField(g.detail), g.skillsCast, g.wonWithBoosters ? 1 : 0);
}

// Reads what gameCsvLine wrote. `out` is replaced only when every line is good, and a header with
// no games below it is accepted as an empty list; whether games are absent is for orderGames to
// find.
bool parseGamesCsv(const std::string& text, const std::string& name, std::vector<GameRecord>& out,
                   std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<GameRecord> games;
    std::vector<std::string> f;
    // Any other result is refused here; "hung" and "failed" are the two that levelStats counts as
    // broken.
    static const std::set<std::string> kResults = {"won", "lost", "hung", "failed"};
    while (std::getline(lines, line)) {
        // Counted before blank lines are skipped, so the number in an error is the line in the
        // file.
        ++number;
        if (number == 1) {
            if (line + "\n" != gamesCsvHeader()) {
                if (error) *error = fmt::format("{}:1: not the games of a playtest (header \"{}\")", name, line);
                return false;
            }
            continue;
        }
        if (line.empty()) continue;
        GameRecord g;
        int boosted = 0;
        const bool ok = splitCsvLine(line, f) && f.size() == 14 && parseNumber(f[0], g.level) &&
                        parseBotPolicy(f[1], g.policy) && parseNumber(f[2], g.seed) && kResults.count(f[3]) &&
                        parseNumber(f[4], g.addStepsTaken) && parseNumber(f[5], g.score) &&
                        parseNumber(f[6], g.stars) && parseNumber(f[7], g.stepsLeft) && parseNumber(f[8], g.moves) &&
                        parseNumber(f[9], g.frames) && parseNumber(f[12], g.skillsCast) && g.skillsCast >= 0 &&
                        parseNumber(f[13], boosted) && (boosted == 0 || boosted == 1);
        if (!ok) {
            if (error) *error = fmt::format("{}:{}: not a game line", name, number);
            return false;
        }
        g.result = f[3];
        g.wonWithBoosters = boosted == 1;
        g.hash = f[10];
        g.detail = f[11];
        games.push_back(std::move(g));
    }
    if (number == 0) {
        if (error) *error = fmt::format("{}: empty", name);
        return false;
    }
    out = std::move(games);
    return true;
}

// The Wilson score interval, as shares. Unlike the plain rate plus or minus an error it keeps its
// width at the extremes: 8 wins of 10 give about 0.49 to 0.94, and 0 of 10 give 0 to about 0.28,
// so a few lost games do not pass for certainty. With no games the interval is everything from 0
// to 1.
void wilsonInterval(int won, int games, double& low, double& high) {
    if (games <= 0) {
        low = 0;
        high = 1;
        return;
    }
    const double n = games, p = won / n, z2 = kZ95 * kZ95;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    // Rounding can push an end slightly past 0 or 1, so both are clamped.
    low = std::max(0.0, centre - half);
    high = std::min(1.0, centre + half);
}

// Returns false only when the games do not fit the plan or the folder or a file cannot be written;
// a failed plot fills `warning` and the report still counts as written. The games are taken by
// value because they get reordered.
bool writePlaytestReport(const std::string& dir, const PlaytestPlan& plan, std::vector<GameRecord> games,
                         const DifficultyTargets& targets, const std::string& gnuplot, ReportOutcome* outcome,
                         std::string* error, std::string* warning) {
    // The report covers all shards, so the plan is treated and stored as shard 1/1.
    PlaytestPlan whole = plan;
    whole.shard = whole.shards = 1;
    // The games are checked before the folder is made, so a set that does not fit leaves the disk
    // untouched.
    if (!orderGames(whole, games, false, error) || !makeFolder(dir, error)) return false;
    const std::vector<LevelStats> stats = levelStats(whole, games, targets);
    const fs::path d(dir);
    // Writing stops at the first failure, and files already written stay. plots.gp and its data
    // have to be there before gnuplot is started below.
    if (!writeFile(d / "run.txt", planText(whole), error) || !writeFile(d / "games.csv", gamesCsv(games), error) ||
        !writeFile(d / "report.csv", reportCsv(stats, targets), error) ||
        !writeFile(d / "summary.txt", summaryText(whole, stats, targets), error) ||
        !writeFile(d / "win-rate.dat", winRateData(whole, stats, targets), error) ||
        !writeFile(d / "scores.dat", scoreData(whole, stats), error) ||
        !writeFile(d / "plots.gp", plotScript(whole), error))
        return false;
    if (!gnuplot.empty())
        if (std::string why = runInFolder(gnuplot, dir, "plots.gp"); !why.empty() && warning)
            *warning = fmt::format("the plots were not drawn ({}); the data and plots.gp are in {}", why, dir);
    if (outcome) {
        outcome->verdicts.clear();
        outcome->failures.clear();
        for (const LevelStats& l : stats) {
            LevelVerdict v{l.level, l.policy, l.verdict, l.rate(), l.low, l.high, l.target};
            // Only these verdicts are failures; "ok", "-" and "no target" are not. The copy into
            // `failures` comes before `v` is moved into `verdicts`, as it would be emptied
            // otherwise.
            if (l.verdict == "broken" || l.verdict == "never won" || l.verdict == "too hard" ||
                l.verdict == "too easy")
                outcome->failures.push_back(v);
            outcome->verdicts.push_back(std::move(v));
        }
    }
    return true;
}

// Accepts exactly the games of the plan's own shard and keeps its K/N in run.txt, which readShards
// needs to tell the parts apart.
bool writeShard(const std::string& dir, const PlaytestPlan& plan, std::vector<GameRecord> games, std::string* error) {
    if (!orderGames(plan, games, true, error) || !makeFolder(dir, error)) return false;
    const fs::path d(dir);
    return writeFile(d / "run.txt", planText(plan), error) && writeFile(d / "games.csv", gamesCsv(games), error);
}

bool readShards(const std::vector<std::string>& dirs, PlaytestPlan& plan, std::vector<GameRecord>& games,
                std::string* error) {
    std::vector<GameRecord> all;
    PlaytestPlan first;
    std::set<int> shards;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        // `why` holds reasons that do not name a file; the path is put in front of them before
        // they reach the caller.
        std::string planBytes, gameBytes, why;
        const std::string runFile = (fs::path(dirs[i]) / "run.txt").string();
        const std::string gamesFile = (fs::path(dirs[i]) / "games.csv").string();
        PlaytestPlan p;
        if (!readInputFile(runFile, &planBytes, error) || !readInputFile(gamesFile, &gameBytes, error)) return false;
        if (!parsePlanText(planBytes, p, &why)) {
            if (error) *error = fmt::format("{}: {}", runFile, why);
            return false;
        }
        std::vector<GameRecord> part;
        if (!parseGamesCsv(gameBytes, gamesFile, part, error)) return false;
        // Each part has to be complete in itself, so the check further down only needs to count
        // shards, not games.
        if (!orderGames(p, part, true, &why)) {
            if (error) *error = fmt::format("{}: {}", gamesFile, why);
            return false;
        }
        PlaytestPlan same = p;
        // With the shard number made equal, comparing the plan texts compares everything else,
        // including N, so a part of 4 shards cannot be joined to a run of 5.
        same.shard = first.shard;
        if (i == 0) {
            first = p;
        } else if (planText(same) != planText(first)) {
            if (error) *error = fmt::format("{}: not a shard of the same run as {}", runFile, dirs[0]);
            return false;
        }
        if (!shards.insert(p.shard).second) {
            if (error) *error = fmt::format("{}: shard {}/{} is there twice", runFile, p.shard, p.shards);
            return false;
        }
        for (GameRecord& g : part) all.push_back(std::move(g));
    }
    // The numbers are distinct and lie in 1 to N, so N of them means all are there. With shards 1
    // and 3 of 3 the message names 2/3.
    if (dirs.empty() || static_cast<int>(shards.size()) != first.shards) {
        std::string missing;
        for (int k = 1; k <= first.shards; ++k)
            if (!shards.count(k)) missing += (missing.empty() ? "" : ", ") + fmt::format("{}/{}", k, first.shards);
        if (error) *error = dirs.empty() ? "no shards named" : "shards missing: " + missing;
        return false;
    }
    // The joined plan is no longer a part, so it becomes 1/1. The games are still in folder order,
    // one shard after another, and need orderGames before they are grouped.
    first.shard = first.shards = 1;
    plan = std::move(first);
    games = std::move(all);
    return true;
}

}  // namespace larder
