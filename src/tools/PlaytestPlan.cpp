/*
 * Turns text into the parts of a playtest plan, writes a plan back as text, and works out which
 * game a place number stands for. The list parsers collect into a local and hand it over once the
 * whole text has passed, so a refused text leaves the caller's value as it was. parsePlanText
 * gives the values of its lines to those same parsers and reverses planText, so a new plan field
 * has to go into both.
 */
#include "tools/PlaytestPlan.h"

#include <algorithm>
#include <set>
#include <sstream>

#include <fmt/format.h>

namespace larder {

// Reads the place as a mixed number: the level changes slowest, then the policy, and the seed
// fastest. With levels 4,5, two policies and 3 seeds, a level has 6 places; place 10 gives level
// index 10/6 = 1 (level 5), policy index 4/3 = 1 (the second) and seed 10%3 + 1 = 2. The place
// must be below plan.size(), which also rules out dividing by zero.
PlannedGame plannedGame(const PlaytestPlan& plan, std::size_t place) {
    const std::size_t seeds = static_cast<std::size_t>(plan.seeds);
    const std::size_t perLevel = plan.policies.size() * seeds;
    PlannedGame g;
    g.level = plan.levels[place / perLevel];
    g.policy = plan.policies[(place % perLevel) / seeds];
    g.seed = static_cast<int>(place % seeds) + 1;
    return g;
}

namespace {

bool parseWhole(const std::string& s, int& out) {
    // Nine digits at most keep the value under 999,999,999, so stoi below cannot overflow an int
    // and throw. Signs and spaces fail the digit check.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return true;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    // getline yields nothing after a final separator, so the empty last part is added by hand:
    // "1," gives "1" and "", and the callers can refuse it. An empty text gives no parts at all.
    if (!s.empty() && s.back() == sep) parts.emplace_back();
    return parts;
}

}  // namespace

bool parseLevelList(const std::string& text, std::vector<int>& out, std::string* error) {
    std::vector<int> levels;
    std::set<int> seen;
    for (const std::string& part : split(text, ',')) {
        const std::size_t dash = part.find('-');
        int a = 0, b = 0;
        const bool ok = dash == std::string::npos
                            ? parseWhole(part, a) && (b = a, true)
                            : parseWhole(part.substr(0, dash), a) && parseWhole(part.substr(dash + 1), b);
        // An open range such as "-3" or "5-" has already failed on its empty half; this also
        // refuses level 0 and backward ranges like "7-5".
        if (!ok || a < 1 || b < a) {
            if (error) *error = fmt::format("\"{}\" is not a level or a range of levels (1-15)", part);
            return false;
        }
        // Overlaps are merged and the order written is kept: "5,1-3,2-6" gives 5,1,2,3,6. A level
        // listed twice would otherwise have two places for the same game.
        for (int n = a; n <= b; ++n)
            if (seen.insert(n).second) levels.push_back(n);
    }
    if (levels.empty()) {
        if (error) *error = "no levels named";
        return false;
    }
    out = std::move(levels);
    return true;
}

std::string levelListText(const std::vector<int>& levels) {
    std::string s;
    // j runs to the end of a stretch rising by one, and the next round starts after it: 1,2,3,5
    // becomes "1-3,5". Falling neighbours are not folded, so reading the text back gives the same
    // order.
    for (std::size_t i = 0; i < levels.size();) {
        std::size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
        if (!s.empty()) s += ',';
        s += j == i ? fmt::format("{}", levels[i]) : fmt::format("{}-{}", levels[i], levels[j]);
        i = j + 1;
    }
    return s;
}

bool parsePolicyList(const std::string& text, std::vector<BotPolicy>& out, std::string* error) {
    std::vector<BotPolicy> list;
    for (const std::string& name : split(text, ',')) {
        BotPolicy p;
        if (!parseBotPolicy(name, p)) {
            if (error) *error = fmt::format("\"{}\" is not a policy (random, greedy, lookahead, mcts)", name);
            return false;
        }
        // A repeated policy is an error here, where a repeated level is merely dropped. Each
        // policy must have one index, since a game's place is computed from it.
        for (BotPolicy q : list)
            if (q == p) {
                if (error) *error = fmt::format("policy {} named twice", name);
                return false;
            }
        list.push_back(p);
    }
    if (list.empty()) {
        if (error) *error = "no policy named";
        return false;
    }
    out = std::move(list);
    return true;
}

bool parseBoosterList(const std::string& text, std::vector<int>& out, std::string* error) {
    std::vector<int> list;
    if (text != "-") {
        std::istringstream in(text);
        for (std::string item; std::getline(in, item, ',');) {
            int id = 0;
            if (!parseWhole(item, id) || id < 7 || id > 9) {
                if (error) *error = fmt::format("\"{}\" is not a booster (7 add steps, 8 same colour, 9 energy)", item);
                return false;
            }
            if (std::find(list.begin(), list.end(), id) != list.end()) {
                if (error) *error = fmt::format("booster {} named twice", id);
                return false;
            }
            list.push_back(id);
        }
        // An empty text stops at list.empty(), so back() is not called on an empty string. The
        // comma test catches "7,", whose empty last item getline does not report.
        if (list.empty() || text.back() == ',') {
            if (error) *error = fmt::format("\"{}\" is not a list of boosters", text);
            return false;
        }
    }
    out = std::move(list);
    return true;
}

std::string boosterListText(const std::vector<int>& boosters) {
    if (boosters.empty()) return "-";
    std::string s;
    for (int id : boosters) s += (s.empty() ? "" : ",") + std::to_string(id);
    return s;
}

bool parseShard(const std::string& text, int& shard, int& shards, std::string* error) {
    const std::size_t slash = text.find('/');
    int k = 0, n = 0;
    if (slash == std::string::npos || !parseWhole(text.substr(0, slash), k) ||
        !parseWhole(text.substr(slash + 1), n) || k < 1 || n < 1 || k > n) {
        if (error) *error = fmt::format("\"{}\" is not a shard K/N with 1 <= K <= N", text);
        return false;
    }
    shard = k;
    shards = n;
    return true;
}

std::string planText(const PlaytestPlan& plan) {
    std::string policies;
    for (BotPolicy p : plan.policies) policies += (policies.empty() ? "" : ",") + std::string(botPolicyName(p));
    // The names and their single spaces are what parsePlanText looks for. A plain {} writes dt in
    // the shortest form that reads back as the same float, so a plan survives the round trip
    // unchanged.
    return fmt::format(
        "levels {}\nsp {}\npolicies {}\nseeds {}\nadd-steps {}\ndt {}\nsimulations {}\nrollout-moves {}\n"
        "lookahead-moves {}\nskills {}\nboosters {}\nshard {}/{}\n",
        levelListText(plan.levels), plan.sp ? 1 : 0, policies, plan.seeds, plan.addSteps, plan.dt,
        plan.budget.simulations, plan.budget.rolloutMoves, plan.budget.lookaheadMoves, plan.skills ? 1 : 0,
        boosterListText(plan.boosters), plan.shard, plan.shards);
}

bool parsePlanText(const std::string& text, PlaytestPlan& out, std::string* error) {
    PlaytestPlan p;
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> keys;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        std::string why;
        int n = 0;
        bool ok = true;
        if (key == "levels") ok = parseLevelList(value, p.levels, &why);
        else if (key == "sp") ok = parseWhole(value, n) && n <= 1 && (p.sp = n == 1, true);
        else if (key == "policies") ok = parsePolicyList(value, p.policies, &why);
        else if (key == "seeds") ok = parseWhole(value, p.seeds) && p.seeds >= 1;
        else if (key == "add-steps") ok = parseWhole(value, p.addSteps);
        else if (key == "dt") {
            try {
                std::size_t used = 0;
                // stof stops at the first character it cannot use, so `used` is compared with the
                // full length to refuse "0.1x". It throws on text with no number or one out of
                // range, which becomes an ordinary bad line.
                p.dt = std::stof(value, &used);
                ok = used == value.size() && p.dt > 0;
            } catch (const std::exception&) {
                ok = false;
            }
        } else if (key == "simulations") ok = parseWhole(value, p.budget.simulations);
        else if (key == "rollout-moves") ok = parseWhole(value, p.budget.rolloutMoves);
        else if (key == "lookahead-moves") ok = parseWhole(value, p.budget.lookaheadMoves);
        else if (key == "skills") ok = parseWhole(value, n) && n <= 1 && (p.skills = n == 1, true);
        else if (key == "boosters") ok = parseBoosterList(value, p.boosters, &why);
        else if (key == "shard") ok = parseShard(value, p.shard, p.shards, &why);
        else {
            if (error) *error = fmt::format("unknown line \"{}\"", line);
            return false;
        }
        if (!ok) {
            if (error) *error = fmt::format("bad line \"{}\"{}", line, why.empty() ? "" : ": " + why);
            return false;
        }
        keys.insert(key);
    }
    // Every key is required, so a cut-off file is refused instead of being filled up with default
    // values. The lines themselves may come in any order.
    for (const char* k : {"levels", "sp", "policies", "seeds", "add-steps", "dt", "simulations", "rollout-moves",
                          "lookahead-moves", "skills", "boosters", "shard"})
        if (!keys.count(k)) {
            if (error) *error = fmt::format("no \"{}\" line", k);
            return false;
        }
    out = std::move(p);
    return true;
}

}  // namespace larder
