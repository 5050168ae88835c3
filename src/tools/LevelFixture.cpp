/*
 * Builds a LevelRecord from a JSON text, a JSON file or a row of a CSV table. loadLevelFixture
 * only reads the file and leaves the work to parseLevelFixture, while loadLevelFromCsv builds the
 * binary table in memory and takes the row through LevelRecord::fromTable. Failures return false,
 * with the reason in `error` where the caller gave one.
 */
#include "tools/LevelFixture.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/DBC.h"
#include "data/TableCsv.h"

namespace larder {

bool parseLevelFixture(const std::string& text, LevelRecord& out, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
    // tests.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    // Filled in a local record and moved to `out` only after validation, so a refused text leaves
    // the caller's record as it was.
    LevelRecord r;
    if (!j.contains("map") || !j["map"].is_string()) return fail("no \"map\" name");
    r.mapFile = j["map"].get<std::string>();
    if (j.contains("id")) {
        if (!j["id"].is_number_integer()) return fail("\"id\" is not an integer");
        r.id = j["id"].get<int>();
    }
    if (!j.contains("columns") || !j["columns"].is_object()) return fail("no \"columns\" object");
    for (const auto& [key, value] : j["columns"].items()) {
        int column = -1;
        std::istringstream in(key);
        // The number must use up the whole key: "11" passes, while "11x" stops before its end and
        // an empty key reads no number.
        if (!(in >> column) || !in.eof() || column < 0 || column >= LevelRecord::kColumnCount)
            return fail(fmt::format("column \"{}\" is not 0..{}", key, LevelRecord::kColumnCount - 1));
        if (!value.is_number_integer()) return fail(fmt::format("column {} is not an integer", column));
        r.set(column, value.get<std::int64_t>());
    }
    if (!r.validate(error)) return false;
    out = std::move(r);
    return true;
}

bool loadLevelFixture(const std::string& dir, int level, LevelRecord& out, std::string* error) {
    const std::string path = fmt::format("{}/level{}.json", dir, level);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    // An empty file adds nothing to the text, and the parser then refuses it as not a JSON object.
    text << in.rdbuf();
    // Collected apart from `error` so that the path can be put in front.
    std::string why;
    if (!parseLevelFixture(text.str(), out, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

bool loadLevelFromCsv(const std::string& csvPath, int realLevelId, LevelRecord& out, std::string* error) {
    std::ifstream in(csvPath, std::ios::binary);
    if (!in) {
        if (error) *error = csvPath + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const TableBuildResult built = buildTableFromCsv(text.str(), csvPath, false);
    if (!built.ok) {
        if (error) *error = built.error;
        return false;
    }
    DBC table;
    if (!table.readDataFromBytes(built.bytes.data(), built.bytes.size())) {
        // The table may give no reason of its own, so a null one is replaced before it joins the
        // string.
        if (error) *error = csvPath + ": " + (table.getLoadError() ? table.getLoadError() : "unreadable table");
        return false;
    }
    return LevelRecord::fromTable(table, realLevelId, out, error);
}

}  // namespace larder
