#pragma once
// One-time start-up of the game's services, and the archive checks that come
// before it. The cover scene calls them once the archive is in place.

namespace larder {

inline constexpr const char* kArchiveName = "data.mpq";
inline constexpr const char* kArchiveVersionName = "data.ver";
inline constexpr const char* kTableCatalogue = "all.dbc";
inline constexpr const char* kTextTable = "text.dbc";

// Profile, archive and search paths, tables, texts, ticket clock, newest
// level in the play state, statistics, C library seed; in that order, because
// each needs what came before. Later calls do nothing.
void appInit();
bool isAppInitDone();
// How long the last run of appInit took, in milliseconds (0 before it ran).
double appInitMilliseconds();
// Lets appInit run again (tests and tools that start several games in one process).
void resetAppInit();

// True when the writable directory lacks the archive or its version file, or
// holds an older version than the package, or the same version from another
// build of the package (see ArchiveVersion).
bool shouldExtraResource();

// Mounts the archive with the game's search paths. The extracted copy in the
// writable directory comes first; when it is missing or does not open (a
// failed copy), the package's own archive is mounted instead so that the game
// still has its tables. False when neither opens.
bool MPQFileUtilInit();

}  // namespace larder
