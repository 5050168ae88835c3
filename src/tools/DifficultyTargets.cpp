/*
 * Reads the wanted win rates per level from a small text format, one setting or target per line.
 * The parser goes word by word with readNumber and readCount, and the first bad line ends it with
 * a message giving name and line number. Normal and special levels are kept in separate maps,
 * which target looks up.
 */
#include "tools/DifficultyTargets.h"

#include <sstream>

#include <fmt/format.h>

#include "tools/ToolArguments.h"

namespace larder {

// The -1 for a level without a target cannot be mistaken for one, since targets run from 0 to 100.
double DifficultyTargets::target(int level, bool sp) const {
    const std::map<int, double>& m = sp ? special : normal;
    const auto it = m.find(level);
    return it == m.end() ? -1.0 : it->second;
}

namespace {

// The whole word must be a number: for "45x" stod reads two of three characters, so it is refused,
// though `out` has been written by then.
bool readNumber(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word)) return false;
    std::size_t used = 0;
    try {
        out = std::stod(word, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == word.size();
}

// "3.0" passes as 3, "2.5" does not.
bool readCount(std::istringstream& in, int& out) {
    double v = 0;
    if (!readNumber(in, v) || v != static_cast<int>(v)) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool parseDifficultyTargets(const std::string& text, const std::string& name, DifficultyTargets& out,
                            std::string* error) {
    // Filled apart and moved to `out` at the very end, so a failed parse leaves the caller's
    // targets untouched. Settings the text does not name keep their defaults.
    DifficultyTargets t;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = fmt::format("{}:{}: {}", name, number, why);
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Blank and comment-only lines are skipped but still counted, which keeps the reported
        // line numbers right.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string key;
        if (!(in >> key)) continue;
        if (key == "band") {
            if (!readNumber(in, t.band) || t.band < 0 || t.band > 100) return fail("band wants points, 0 to 100");
        } else if (key == "seeds" || key == "gate-seeds") {
            int& n = key == "seeds" ? t.seeds : t.gateSeeds;
            if (!readCount(in, n) || n < 1 || n > 1000000) return fail(key + " wants a whole number from 1");
        } else {
            // "12 45" sets normal level 12 to 45, the key itself being the level; in "sp 12 45"
            // the level is the next word.
            const bool sp = key == "sp";
            std::istringstream levelWord(sp ? "" : key);
            int level = 0;
            double rate = 0;
            if (sp ? !readCount(in, level) : !readCount(levelWord, level))
                return fail(fmt::format("\"{}\" is neither a setting nor a level number", key));
            if (level < 1) return fail("level numbers start at 1");
            if (!readNumber(in, rate) || rate < 0 || rate > 100) return fail("a target is a percentage, 0 to 100");
            std::map<int, double>& m = sp ? t.special : t.normal;
            // emplace does not overwrite, so a repeated level is reported instead of the last one
            // winning.
            if (!m.emplace(level, rate).second) return fail(fmt::format("level {} has a second target", level));
        }
        if (std::string rest; in >> rest) return fail(fmt::format("\"{}\" after the line's values", rest));
    }
    out = std::move(t);
    return true;
}

// The path doubles as the name in parse messages.
bool loadDifficultyTargets(const std::string& path, DifficultyTargets& out, std::string* error) {
    std::string text;
    if (!readInputFile(path, &text, error)) return false;
    return parseDifficultyTargets(text, path, out, error);
}

}  // namespace larder
