#pragma once
// Levels described outside the level table: a small JSON file naming the
// map and the record's columns, for tools and tests that play fixed levels.
//
//   { "id": 1, "map": "level1.tmx", "columns": { "1": 1, "11": 25, "30": 20 } }
#include <string>

#include "board/LevelRecord.h"

namespace larder {

// Parses the text of such a file; false with a message when it is not one.
bool parseLevelFixture(const std::string& text, LevelRecord& out, std::string* error);
// "<dir>/level<N>.json".
bool loadLevelFixture(const std::string& dir, int level, LevelRecord& out, std::string* error);

// The row of a level table kept as CSV source (the content's level.csv).
bool loadLevelFromCsv(const std::string& csvPath, int realLevelId, LevelRecord& out, std::string* error);

}  // namespace larder
