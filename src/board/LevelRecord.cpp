/*
 * Turns one row of a loaded level table into a record a board can be built from, refusing values
 * out of range. Loading copies the numeric cells and the map file name into a local record, then
 * runs the same check that is open to records filled in by hand. The first failed check ends the
 * work, so a caller gets one message, which names the level id.
 */
#include "board/LevelRecord.h"

#include <fmt/format.h>

#include "data/DBC.h"

namespace larder {

namespace {
// Stores the message and returns false, so a check can fail in one statement; a null error pointer
// just drops the text.
bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}
// Goal counters and scores are 32-bit; a step limit past this is no limit a
// level could mean.
constexpr std::int64_t kMaxCount = 1000000;
// Stays below 2147483647, the top of a signed 32-bit int.
constexpr std::int64_t kMaxScore = 2000000000;
constexpr std::int64_t kMaxSteps = 999;
constexpr std::int64_t kMaxJudgeId = 100;
}  // namespace

bool LevelRecord::validate(std::string* error) const {
    const std::string where = fmt::format("level {}: ", id);
    if (columns.size() < static_cast<std::size_t>(kColumnCount))
        return fail(error, where + fmt::format("record has {} columns, {} needed", columns.size(), kColumnCount));
    int colours = 0;
    for (int c = 1; c <= 6; ++c) {
        if (column(c) < 0 || column(c) > 1)
            return fail(error, where + fmt::format("colour column {} is {}, expected 0 or 1", c, column(c)));
        // The range check above leaves 0 or 1 here, so the sum is the number of enabled colours:
        // 1,0,1,0,0,0 gives 2, which is refused below.
        colours += isSet(c) ? 1 : 0;
    }
    // Three colours are the least a level plays with: with one or two, a
    // board cannot be sure to start without a ready line (left and upper
    // neighbours alone rule out two colours), and refills keep lining up.
    if (colours == 0) return fail(error, where + "no colour enabled (columns 1..6)");
    if (colours < kMinColours)
        return fail(error, where + fmt::format("only {} colour{} enabled (columns 1..6); a level needs at least {}",
                                               colours, colours == 1 ? "" : "s", kMinColours));
    if (column(kStepColumn) < 1 || column(kStepColumn) > kMaxSteps)
        return fail(error, where + fmt::format("step limit (column 11) is {}, expected 1..{}", column(kStepColumn),
                                               kMaxSteps));
    for (int c = 12; c <= 17; ++c)
        if (column(c) < 0 || column(c) > kMaxScore)
            return fail(error, where + fmt::format("score column {} is {}, expected 0..{}", c, column(c), kMaxScore));
    for (int c = 18; c <= 41; ++c)
        if (column(c) < 0 || column(c) > kMaxCount)
            return fail(error, where + fmt::format("goal column {} is {}, expected 0..{}", c, column(c), kMaxCount));
    for (int c = 42; c <= 44; ++c)
        if (column(c) < 0 || column(c) > kMaxJudgeId)
            return fail(error, where + fmt::format("judge column {} is {}, expected 0..{}", c, column(c), kMaxJudgeId));
    if (mapFile.empty()) return fail(error, where + "no map file name (column 48)");
    return true;
}

bool LevelRecord::fromTable(const DBC& table, int realLevelId, LevelRecord& out, std::string* error) {
    const DBC::DBC_FIELD* row = table.search(realLevelId);
    if (!row) return fail(error, fmt::format("level {}: no row in the level table", realLevelId));
    if (table.getColumnCount() < kColumnCount)
        return fail(error, fmt::format("level {}: level table has {} columns, {} needed", realLevelId,
                                       table.getColumnCount(), kColumnCount));
    LevelRecord r;
    r.id = realLevelId;
    // Sized to the table, which may be wider than kColumnCount, so the loop can index by c. String
    // columns keep this 0.
    r.columns.assign(static_cast<std::size_t>(table.getColumnCount()), 0);
    for (int c = 0; c < table.getColumnCount(); ++c) {
        if (table.getColumnType(c) == DBC::kTypeString) {
            // A null string leaves mapFile empty, which validate() refuses.
            if (c == kMapColumn && row[c].toString()) r.mapFile = row[c].toString();
            continue;
        }
        r.columns[static_cast<std::size_t>(c)] = row[c].toInt64();
    }
    if (!r.validate(error)) return false;
    // Reached once validation has passed, so a failed load leaves the caller's record as it was.
    out = std::move(r);
    return true;
}

}  // namespace larder
