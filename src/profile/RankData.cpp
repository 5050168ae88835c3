/*
 * Reads names and top scores from the rank table on each call and works out the place a score
 * takes among them. Lookups by level and place go through one helper that checks table, column
 * type and row, so that a missing cell ends as 0 or an empty name.
 */
#include "profile/RankData.h"

#include <cstdint>

#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "profile/UserData.h"

namespace larder {
namespace {

constexpr int kMyNameText = 15;

// The cell of a level's row, or null when the row or the column is missing.
const DBC::DBC_FIELD* cell(int levelId, bool sp, int column, bool wantString) {
    const DBC* table = DBCManage::getInstance()->getDataBase(RankData::kRankTable);
    if (table == nullptr || column >= table->getColumnCount()) return nullptr;
    // A column of the wrong type counts as missing, so toInt never reads a text column and
    // toString never a numeric one.
    if ((table->getColumnType(column) == DBC::kTypeString) != wantString) return nullptr;
    const DBC::DBC_FIELD* row = table->search(GameData::getRealLevelId(levelId, sp));
    return row == nullptr ? nullptr : row + column;
}

}  // namespace

const DBC::DBC_FIELD* RankData::getData(int realLevelId) {
    const DBC* table = DBCManage::getInstance()->getDataBase(kRankTable);
    return table == nullptr ? nullptr : table->search(realLevelId);
}

int RankData::getScore(int levelId, bool sp, int i) {
    if (i < 1 || i > 3) return 0;
    const DBC::DBC_FIELD* c = cell(levelId, sp, i, false);
    return c == nullptr ? 0 : c->toInt();
}

std::string RankData::getName(int levelId, bool sp, int i) {
    if (i < 1 || i > 3) return {};
    // Scores stand in columns 1 to 3 and names in 4 to 6: place 2 has its name in column 5.
    const DBC::DBC_FIELD* c = cell(levelId, sp, 3 + i, true);
    const char* name = c == nullptr ? nullptr : c->toString();
    return name == nullptr ? std::string() : std::string(name);
}

int RankData::getMyScore(int levelId, bool sp) { return UserData::getInstance()->getScore(levelId, sp); }

std::string RankData::getMyName() { return getGameText(kMyNameText); }

int RankData::getRank(int levelId, bool sp, int score) {
    for (int i = 1; i <= 3; ++i) {
        if (score >= getScore(levelId, sp, i)) return i;
    }
    if (score == 0) return kNoRank;
    // Only whole hundreds count: with a third score of 5000, 4750 is 250 behind and gives 2 + 3 =
    // 5.
    const std::int64_t behind = std::int64_t{getScore(levelId, sp, 3)} - score;
    return static_cast<int>(behind / 100 + 3);
}

}  // namespace larder
