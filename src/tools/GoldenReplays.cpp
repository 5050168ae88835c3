/*
 * Reads and writes the list of recorded games with their expected hashes, and replays one game to
 * compare it. Loading turns each line into a GoldenReplay, which checkGoldenReplay() then plays
 * from the same folder.
 */
#include "tools/GoldenReplays.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "tools/ReplayFile.h"

namespace larder {

namespace {
// Reads digits from the sixth character up to the first non-digit: "level12-greedy-7.json" gives
// 12. A name without the prefix or a number gives 0.
int levelOfName(const std::string& file) {
    int n = 0;
    if (file.rfind("level", 0) != 0) return 0;
    std::from_chars(file.data() + 5, file.data() + file.size(), n);
    return n;
}
}  // namespace

bool loadGoldenReplays(const std::string& dir, std::vector<GoldenReplay>& out, std::string* error) {
    out.clear();
    const std::string path = dir + "/" + kGoldenHashes;
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot read";
        return false;
    }
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the line in an
    // editor.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        GoldenReplay g;
        std::string rest;
        // Exactly two words are accepted, and a third refuses the line. The hash is checked for
        // its length of 32 only, not for its characters.
        if (!(fields >> g.file >> g.hash) || (fields >> rest) || g.hash.size() != 32) {
            if (error) *error = fmt::format("{}:{}: not \"FILE HASH\"", path, number);
            return false;
        }
        g.level = levelOfName(g.file);
        out.push_back(std::move(g));
    }
    return true;
}

bool saveGoldenReplays(const std::string& dir, const std::vector<GoldenReplay>& list, std::string* error) {
    const std::string path = dir + "/" + kGoldenHashes;
    std::ofstream out(path, std::ios::binary);
    out << "# The golden replays and the result hash each game ends with (larder-bot golden).\n"
           "# A change that moves a hash says why in its commit; re-record with\n"
           "# larder-bot golden --record tests/data/golden\n";
    for (const GoldenReplay& g : list) out << g.file << ' ' << g.hash << '\n';
    if (!out) {
        if (error) *error = path + ": cannot write";
        return false;
    }
    return true;
}

std::string checkGoldenReplay(const std::string& dir, const GoldenReplay& golden) {
    Replay replay;
    std::string error;
    if (!loadReplay(dir + "/" + golden.file, replay, &error)) return golden.file + ": " + error;
    const ReplayResult r = playReplay(replay);
    if (!r.ok) return golden.file + ": " + r.error;
    // A game cut off by the frame limit is reported as such, before its hash is compared.
    if (!r.ended) return fmt::format("{}: did not end within {} frames", golden.file, r.frames);
    if (r.hash != golden.hash) return fmt::format("{}: ends with {}, committed {}", golden.file, r.hash, golden.hash);
    return "";
}

}  // namespace larder
