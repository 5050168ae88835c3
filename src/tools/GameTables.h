#pragma once
// The data tables a tool plays with: the very tables the game opens at
// start-up. Without them a two-special swap finds no combination and the
// end-of-level bonus awards nothing, so a bot game would not be the game.
//
// They come from the content build, either its stage folder (built tables
// in data/, maps in level/; no pictures, so tiles wear no skeletons and
// games stay cheap) or a package folder holding the archive (mounted as
// start-up mounts it, pictures and all).
#include <string>

#include "board/LevelRecord.h"

namespace larder {

// The stage folder of the build that made this program: the folder
// "content-stage" beside the program's own "bin" folder.
std::string defaultGameDataDir();

// Opens the tables and texts of `dir` (a stage or a package folder, told
// apart by the archive "data.mpq"). When `levelDir` is given its files come
// first (fixture levels); the stage's maps stay reachable behind them.
// False with a reason when the tables cannot be opened or lack the
// combination or step award table.
bool openGameData(const std::string& dir, const std::string& levelDir, std::string* error);
// Closes the tables and puts the plain file utilities back.
void closeGameData();

// A level's record from the open level table (by real level id).
bool levelRecordFromGameData(int realLevelId, LevelRecord& out, std::string* error);

}  // namespace larder
