#pragma once
// The row of the level table that a board is built from. Columns are
// signed 64-bit numbers; a column counts as set when it is above 0.
#include <cstdint>
#include <string>
#include <vector>

namespace larder {

class DBC;

struct LevelRecord {
    static constexpr int kColumnCount = 49;
    static constexpr int kStepColumn = 11;
    static constexpr int kTargetScoreColumn = 12;
    static constexpr int kStar4FullColumn = 17;
    static constexpr int kTofuColumn = 24;
    static constexpr int kMapColumn = 48;
    // Colours a level must enable (columns 1..6).
    static constexpr int kMinColours = 3;

    int id = 0;
    std::vector<std::int64_t> columns = std::vector<std::int64_t>(kColumnCount, 0);
    std::string mapFile;

    std::int64_t column(int c) const {
        return c >= 0 && static_cast<std::size_t>(c) < columns.size() ? columns[static_cast<std::size_t>(c)] : 0;
    }
    bool isSet(int c) const { return column(c) > 0; }
    void set(int c, std::int64_t v) {
        if (c < 0) return;
        if (static_cast<std::size_t>(c) >= columns.size()) columns.resize(static_cast<std::size_t>(c) + 1, 0);
        columns[static_cast<std::size_t>(c)] = v;
    }

    // Checks the columns the board reads; false with a message naming the
    // column when one is out of range (a record built from it could not be
    // played or would overflow the goal counters).
    bool validate(std::string* error) const;

    // The row with this id from a loaded level table; false with a message
    // when the row is missing, too short or fails validate().
    static bool fromTable(const DBC& table, int realLevelId, LevelRecord& out, std::string* error);
};

}  // namespace larder
