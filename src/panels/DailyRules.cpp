/*
 * Answers two yes-or-no questions from the saved profile, changing nothing.
 */
#include "panels/DailyRules.h"

#include "data/DBCManage.h"
#include "profile/UserData.h"
#include "util/GameUtils.h"

namespace larder::daily {

bool canCheckin() {
    // Strictly greater: 86399 seconds is still too early, 86400 is enough.
    return static_cast<long>(currentTime() - UserData::getInstance()->getLastCheckinTime()) > kCheckinWait;
}

bool isEnoughStar() {
    const DBC* table = DBCManage::getInstance()->getDataBase(kStarRewardTable);
    if (table == nullptr || table->getColumnCount() <= 1) return false;
    UserData* profile = UserData::getInstance();
    const DBC::DBC_FIELD* row = table->search(profile->getStarRewardIndex());
    // An index without a row in the table gives false, whatever the star count.
    return row != nullptr && profile->getTotalStar() >= row[1].toInt();
}

}  // namespace larder::daily
