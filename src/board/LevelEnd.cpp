#include "board/LevelEnd.h"

#include <algorithm>
#include <limits>

#include "data/GameData.h"
#include "profile/Missions.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder {

VictoryRecord LevelEnd::storeVictory(int levelId, bool sp, int stars, int score, std::int64_t coinReward) {
    UserData* profile = UserData::getInstance();
    GameData* play = GameData::getInstance();
    VictoryRecord r;
    r.previousBest = profile->getScore(levelId, sp);
    r.previousStars = profile->getStar(levelId, sp);
    play->previousStars = r.previousStars;
    // The first visit ends with the welcome present's own save (taken on the
    // map before any level): a win never ends it, or a player who got into
    // a level first would lose the present.
    if (r.previousBest == 0 && stars == kPerfectStars) {
        // Tickets above the maximum (from ticket packs) are kept: the reward
        // tops up to the maximum at most, and never takes any away.
        const int t = profile->getTicket();
        profile->setTicket(std::max(t, std::min(t + kTicketReward, profile->getMaxTicket())), false);
        r.ticketReward = true;
        missions::missionAdvance(missions::kFirstPerfectWin);
    }
    profile->setLevelResult(levelId, sp, stars, score);
    // A reward beyond what a count can hold is paid as the most it can.
    r.coins = static_cast<int>(std::clamp<std::int64_t>(coinReward, 0, std::numeric_limits<int>::max()));
    profile->addItem(kCoinItem, r.coins);
    r.saved = SaveManager::getInstance()->save();
    if (r.previousBest != 0 && r.previousStars < stars) play->starsImproved = true;
    r.stageEnterMode = r.previousBest == 0 ? kStageEnterFirstWin : kStageEnterWinAgain;
    return r;
}

bool LevelEnd::storeDefeat(int realLevelId) {
    UserData* profile = UserData::getInstance();
    const int day = profile->getPlayDay();
    if (profile->levelFailInfo_.day != day) profile->resetLevelFailInfo();
    ++profile->levelFailInfo_.retMap[realLevelId];
    GameData::getInstance()->justLost = true;
    return SaveManager::getInstance()->save();
}

}  // namespace larder
