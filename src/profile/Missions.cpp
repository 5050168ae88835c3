/*
 * Counts progress on the daily missions and works out which are complete from the profile's
 * counters and the mission table's targets. missionAdvance() raises a counter, re-checks the last
 * mission, then announces unclaimed rewards. Completion is computed on demand, and the read
 * functions cope with lists the profile has not yet grown.
 */
#include "profile/Missions.h"

#include "data/DBCManage.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "profile/UserData.h"

namespace larder::missions {

namespace {

// The counters and flags hold one entry per mission, whatever an older
// save stored.
void fitLists(UserData* profile) {
    // Only grows: existing progress stays and new entries start at 0.
    if (profile->missionCompleteList_.size() < kMissionCount) profile->missionCompleteList_.resize(kMissionCount, 0);
    if (profile->missionRewardsGet_.size() < kMissionCount) profile->missionRewardsGet_.resize(kMissionCount, false);
}

bool inRange(int index) { return index >= 0 && index < kMissionCount; }

}  // namespace

int getMissionTarget(int index) {
    const DBC* table = DBCManage::getInstance()->getDataBase(kMissionTable);
    if (table == nullptr || table->getColumnCount() <= 2) return 0;
    const DBC::DBC_FIELD* row = table->search(index);
    return row != nullptr ? row[2].toInt() : 0;
}

bool isMissionCompelete(int index) {
    if (!inRange(index)) return false;
    const int target = getMissionTarget(index);
    const UserData* profile = UserData::getInstance();
    const auto& progress = profile->missionCompleteList_;
    const int done = static_cast<std::size_t>(index) < progress.size() ? progress[static_cast<std::size_t>(index)] : 0;
    // Without target > 0, a mission missing from the table would pass as 0 >= 0.
    return target > 0 && done >= target;
}

bool haveMissionRewardNotGet() {
    const UserData* profile = UserData::getInstance();
    for (int i = 0; i < kMissionCount; ++i) {
        const bool claimed = static_cast<std::size_t>(i) < profile->missionRewardsGet_.size() &&
                             profile->missionRewardsGet_[static_cast<std::size_t>(i)];
        if (isMissionCompelete(i) && !claimed) return true;
    }
    return false;
}

void missionAdvance(int index) {
    if (!inRange(index)) return;
    UserData* profile = UserData::getInstance();
    fitLists(profile);
    profile->missionCompleteList_[static_cast<std::size_t>(index)] += 1;
    bool others = true;
    for (int i = 0; i < kAllDone && others; ++i) others = isMissionCompelete(i);
    // Set, not added to, so repeated advances leave it at 1.
    if (others) profile->missionCompleteList_[kAllDone] = 1;
    // Sent on every advance while a reward waits, not just on the one that completes a mission.
    if (haveMissionRewardNotGet())
        if (eng::Director* director = eng::Director::peekInstance())
            director->getEventDispatcher()->dispatchCustomEvent(kRedPointEvent, nullptr);
}

}  // namespace larder::missions
