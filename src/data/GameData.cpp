/*
 * Answers level questions from the data tables and holds shared game state in one instance that is
 * never deleted.
 */
#include "data/GameData.h"

#include "data/DBCManage.h"
#include "data/GameText.h"

namespace larder {

GameData* GameData::getInstance() {
    static GameData* instance = new GameData();
    return instance;
}

bool GameData::isGuideLevel() {
    if (spMode) return false;
    // An empty set stands for not yet read, so a missing guide table is looked up again on each
    // call, while a filled set is kept.
    if (guideLevels.empty()) {
        if (const DBC* guide = DBCManage::getInstance()->getDataBase(kGuideTable)) {
            for (int r = 0; r < guide->getRowCount(); ++r)
                if (const DBC::DBC_FIELD* level = guide->search(r, 1)) guideLevels.insert(level->toInt());
        }
    }
    return guideLevels.count(currentLevelId) != 0;
}

bool GameData::isStar4Level(int realId) {
    const DBC* levels = DBCManage::getInstance()->getDataBase(kLevelTable);
    const DBC::DBC_FIELD* row = levels == nullptr ? nullptr : levels->search(realId);
    // row is the first cell of the level's row, so the column must be known to exist before
    // stepping to it.
    if (row == nullptr || levels->getColumnCount() <= kStar4Column) return false;
    return row[kStar4Column].toInt64() > 0;
}

const std::vector<eng::Vec2>& GameData::getWinStarPositions() {
    if (winStarPositions.empty()) winStarPositions = {{200, 792}, {360, 807}, {520, 792}};
    return winStarPositions;
}

void GameData::sendEnergyAlert() const {
    if (energyAlertSender_) energyAlertSender_(kEnergyAlertTitleText, kEnergyAlertBodyText);
}

}  // namespace larder
