/*
 * Converts a recorded game to and from JSON and plays it again. Loading reads the file's text,
 * checks it field by field in replayFromJson, and hands over a Replay only when all of it has
 * passed. playReplay then starts a session on the replay's config and feeds in the touches by
 * frame number, which works only because the parser has insisted on frame order. It returns the
 * hash of the resulting board and leaves the comparison with the recorded one to the caller.
 */
#include "tools/ReplayFile.h"

#include <cmath>
#include <limits>
#include <utility>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "board/LevelRecord.h"
#include "board/MatchThreeChessBoard.h"
#include "tools/ResultHash.h"

namespace larder {

namespace {
// Frames allowed beyond the recorded length when the caller of playReplay gives no bound.
constexpr std::uint64_t kReplayMargin = 100000;
constexpr std::size_t kMaxTouches = 1'000'000;

// Fields are taken only as the numbers they must be: a JSON integer within
// the field's range, a finite number within a float's. The library's own
// conversions would turn 1e300 into an integer unchecked.
struct BadField {
    // Thrown by the helpers below and caught in replayFromJson, where it becomes the error
    // message.
    std::string what;
};

template <class T>
T integer(const nlohmann::json& v, const char* name) {
    // The unsigned case comes first because the library also counts unsigned values as integers,
    // and one above the int64 range must not be read as signed. For an int, 3000000000 is refused
    // as out of range, and 2.0 is refused because JSON stores it as a float.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (std::in_range<T>(u)) return static_cast<T>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (std::in_range<T>(i)) return static_cast<T>(i);
    }
    throw BadField{std::string(name) + " is not an integer in range"};
}

// The fallback covers only a missing field; one that is present but wrong still throws.
template <class T>
T integer(const nlohmann::json& j, const char* name, T fallback) {
    const auto it = j.find(name);
    return it == j.end() ? fallback : integer<T>(*it, name);
}

float decimal(const nlohmann::json& v, const char* name) {
    if (v.is_number()) {
        const double d = v.get<double>();
        // The range is checked before narrowing, since converting a double such as 1e300 to float
        // is undefined. Whole numbers are accepted too.
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    }
    throw BadField{std::string(name) + " is not a finite number"};
}
}  // namespace

std::string replayToJson(const Replay& r) {
    nlohmann::json j;
    j["version"] = Replay::kVersion;
    j["level"] = r.level;
    j["sp"] = r.sp;
    j["map"] = r.config.record.mapFile;
    j["record_id"] = r.config.record.id;
    j["columns"] = r.config.record.columns;
    j["seed"] = r.config.seed;
    // The float widens to a double exactly and is written with enough digits to read back the
    // same, so the replay steps with the very dt of the recording.
    j["dt"] = r.config.dt;
    j["accept_add_steps"] = r.config.acceptAddSteps;
    j["frames"] = r.frames;
    j["hash"] = r.hash;
    nlohmann::json touches = nlohmann::json::array();
    for (const ReplayTouch& t : r.touches) touches.push_back({t.frame, t.phase, t.id, t.point.x, t.point.y});
    j["touches"] = std::move(touches);
    return j.dump(1);
}

bool replayFromJson(const std::string& text, Replay& out, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    // With exceptions switched off here, bad syntax comes back as a discarded value, not as a
    // throw.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    try {
        // A missing version reads as 0, which is not kVersion, and so is refused.
        if (integer<std::int64_t>(j, "version", 0) != Replay::kVersion) return fail("unknown replay version");
        Replay r;
        r.level = integer<int>(j.at("level"), "level");
        r.sp = j.value("sp", false);
        r.config.record.mapFile = j.at("map").get<std::string>();
        r.config.record.id = integer<int>(j, "record_id", r.level);
        const nlohmann::json& columns = j.at("columns");
        if (!columns.is_array()) return fail("columns are not a list");
        // Drops whatever columns a default record holds, so that only the file's remain.
        r.config.record.columns.clear();
        for (const nlohmann::json& c : columns) r.config.record.columns.push_back(integer<std::int64_t>(c, "a column"));
        r.config.seed = integer<int>(j.at("seed"), "seed");
        r.config.dt = decimal(j.at("dt"), "dt");
        r.config.acceptAddSteps = integer<int>(j, "accept_add_steps", 0);
        r.frames = integer<std::uint64_t>(j, "frames", 0);
        r.hash = j.value("hash", std::string());
        if (!std::isfinite(r.config.dt) || r.config.dt <= 0 || r.config.dt > 1) return fail("dt is not in (0, 1]");
        std::string why;
        // Runs once the map, id and columns are filled in, as it judges the record as a whole.
        if (!r.config.record.validate(&why)) return fail(why);
        const nlohmann::json& touches = j.at("touches");
        if (!touches.is_array() || touches.size() > kMaxTouches) return fail("touches are not a list");
        std::uint64_t last = 0;
        for (const nlohmann::json& t : touches) {
            if (!t.is_array() || t.size() != 5) return fail("a touch is not [frame, phase, id, x, y]");
            ReplayTouch rt;
            rt.frame = integer<std::uint64_t>(t[0], "a touch frame");
            rt.phase = integer<int>(t[1], "a touch phase");
            rt.id = integer<int>(t[2], "a touch id");
            rt.point = {decimal(t[3], "a touch x"), decimal(t[4], "a touch y")};
            if (rt.phase < 0 || rt.phase > 2) return fail("a touch phase is not 0..2");
            // playReplay walks the touches with a single index and waits for an exact frame match,
            // so one that went backwards would block all those after it. Equal frames are fine:
            // several touches may come before the same step.
            if (rt.frame < last) return fail("touches are not in frame order");
            if (!std::isfinite(rt.point.x) || !std::isfinite(rt.point.y)) return fail("a touch point is not finite");
            last = rt.frame;
            r.touches.push_back(rt);
        }
        // Everything was read into a local, so a failure at any point above leaves `out`
        // unchanged.
        out = std::move(r);
        return true;
    } catch (const BadField& e) {
        return fail(e.what);
    } catch (const nlohmann::json::exception& e) {
        // Reached when at() misses a required field, or when get() or value() meets the wrong
        // type, such as a number for the map.
        return fail(std::string("bad field: ") + e.what());
    }
}

bool saveReplay(const std::string& path, const Replay& replay, std::string* error) {
    std::ofstream out(path, std::ios::binary);
    out << replayToJson(replay) << "\n";
    if (!out) {
        if (error) *error = path + ": cannot be written";
        return false;
    }
    return true;
}

bool loadReplay(const std::string& path, Replay& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    if (!replayFromJson(text.str(), out, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

ReplayResult playReplay(const Replay& replay, std::uint64_t frameBound) {
    ReplayResult r;
    if (frameBound == 0) {
        std::uint64_t last = replay.touches.empty() ? 0 : replay.touches.back().frame;
        // The later of the recorded length and the last touch counts, so a replay without a stored
        // length still reaches its touches: 0 frames and a last touch at 4200 give a bound of
        // 104200.
        frameBound = std::max(replay.frames, last) + kReplayMargin;
    }
    GameSession session;
    // `ok` stays false here and r.error holds the session's reason.
    if (!session.start(replay.config, &r.error)) return r;
    std::size_t next = 0;
    while (!session.isOver() && session.frame() < frameBound) {
        // Delivers all touches of the current frame before stepping it, in recorded order. Once
        // the level is over, the remaining touches are not sent.
        while (next < replay.touches.size() && replay.touches[next].frame == session.frame()) {
            const ReplayTouch& t = replay.touches[next++];
            session.touch(t.phase, t.id, t.point);
        }
        session.step();
    }
    // Set even when the bound cut the game off; `ended` tells the two apart, and the hash is then
    // that of the unfinished board.
    r.ok = true;
    r.ended = session.isOver();
    r.frames = session.frame();
    r.hash = resultHash(*session.board());
    return r;
}

}  // namespace larder
