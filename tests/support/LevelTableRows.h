#pragma once
// Rows of the shipped level table, read from its source in the checkout, for
// tests whose case exists only while some row is still unfinished.

#include <fstream>
#include <iterator>
#include <string>

#include "board/LevelRecord.h"
#include "data/DBC.h"
#include "data/TableCsv.h"

namespace larder::test {

// The first normal level whose row still names no map ("-"); 0 once every
// level has its board (or the source does not build into a table).
inline int firstLevelWithoutABoard() {
    std::ifstream in(std::string(LARDER_SOURCE_DIR) + "/content/tables/level.csv");
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TableBuildResult built = buildTableFromCsv(csv, "level.csv", false);
    DBC levels;
    if (!built.ok || !levels.readDataFromBytes(built.bytes.data(), built.bytes.size())) return 0;
    for (int r = 0; r < levels.getRowCount(); ++r) {
        const char* map = levels.getString(r, LevelRecord::kMapColumn);
        const auto id = levels.search(r, 0)->toInt64();
        if (map != nullptr && std::string(map) == "-" && id > 0 && id < 10000) return static_cast<int>(id);
    }
    return 0;
}

}  // namespace larder::test
