#pragma once
// A level's leaderboard: three named top scores per level from the rank
// table, and the place the player's score would take among them.
#include <string>

#include "data/DBC.h"
#include "data/TableId.h"

namespace larder {

class RankData {
public:
    static constexpr int kRankTable = table::kRanks;  // keyed by real level id
    static constexpr int kNoRank = 10000;  // a level without a score

    // The rank table's row of a level, or null.
    static const DBC::DBC_FIELD* getData(int realLevelId);
    // Score and name of place i (1 to 3); 0 and "" outside that range or
    // when the table has no such cell.
    static int getScore(int levelId, bool sp, int i);
    static std::string getName(int levelId, bool sp, int i);
    static int getMyScore(int levelId, bool sp);  // the player's best
    static std::string getMyName();               // game text 15
    // 1 to 3 at or above a top score; below the third, one place more for
    // every 100 points short; kNoRank for no score.
    static int getRank(int levelId, bool sp, int score);
    static int getMyRank(int levelId, bool sp) { return getRank(levelId, sp, getMyScore(levelId, sp)); }
};

}  // namespace larder
