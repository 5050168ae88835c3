#include "profile/UserData.h"

#include <algorithm>
#include <numeric>

#include "data/GameData.h"
#include "data/GameText.h"
#include "profile/SaveManager.h"
#include "profile/TicketRecoverManager.h"
#include "util/GameUtils.h"

namespace larder {

UserData* UserData::getInstance() {
    static UserData* instance = [] {
        // The tickets live here, so the play state's ticket alert is sent from here.
        GameData::getInstance()->setEnergyAlertSender([](int titleText, int bodyText) {
            TicketRecoverManager::getInstance()->sendEnergyAlert(getGameText(titleText), getGameText(bodyText));
        });
        return new UserData();  // lives until the process ends
    }();
    return instance;
}

UserData::UserData() {
    levelResultList_.reserve(kResultRoom);
    spLevelResultList_.reserve(kResultRoom);
    const std::time_t now = currentTime();
    if (firstLoginTime_ == 0) firstLoginTime_ = now;
    if (nextLoginTime_ == 0) nextLoginTime_ = nextDay(now);
    userId_ = generateUniqueID(0);
    normalise();
}

void UserData::normalise() {
    missionCompleteList_.resize(kMissionCount, 0);
    missionRewardsGet_.resize(kMissionCount, false);
    // The check-in cycle is 30 days: a day outside it (an older profile, an
    // edited file) continues the cycle where it would have wrapped.
    const int day = checkinDay_.get();
    if (day < 1) checkinDay_ = 1;
    if (day > kCheckinDays) checkinDay_ = (day - 1) % kCheckinDays + 1;
    if (levelResultList_.capacity() < kResultRoom) levelResultList_.reserve(kResultRoom);
    if (spLevelResultList_.capacity() < kResultRoom) spLevelResultList_.reserve(kResultRoom);
}

int UserData::getNewestLevelId(bool sp) const {
    return sp ? std::min<int>(spNewestLevelId_, kMaxSpecialLevel) : std::min<int>(newestLevelId_, kMaxNormalLevel);
}

LevelResult& UserData::getLevelResult(int levelId, bool sp) {
    // Lists are indexed by level id within a stage; an id outside any stage
    // (negative, or a real id with its offset of 10000) must not grow the
    // list by thousands of records or run out of memory.
    if (levelId < 0 || levelId >= kMaxLevelRecords) {
        static LevelResult scratch;
        scratch = LevelResult{};
        return scratch;
    }
    auto& list = sp ? spLevelResultList_ : levelResultList_;
    if (list.size() < static_cast<std::size_t>(levelId) + 1) list.resize(static_cast<std::size_t>(levelId) + 1);
    return list[static_cast<std::size_t>(levelId)];
}

void UserData::setLevelResult(int levelId, bool sp, int star, int score) {
    LevelResult& r = getLevelResult(levelId, sp);
    r.star = std::max(r.star, star);
    if (r.score < score || r.score == 0) r.score = score;
    EncryptValue& newest = sp ? spNewestLevelId_ : newestLevelId_;
    if (levelId == newest.get()) newest.increment();
}

int UserData::getTotalStar(bool sp) const {
    const auto& list = sp ? spLevelResultList_ : levelResultList_;
    return std::accumulate(list.begin(), list.end(), 0, [](int sum, const LevelResult& r) { return sum + r.star; });
}

void UserData::setTicket(int n, bool clampToMax) {
    if (clampToMax) n = std::min(n, getMaxTicket());
    ticket_ = n;
}

int UserData::getItemCount(int id) { return items_[id]; }

void UserData::addItem(int id, int n) {
    if (n < 1) return;
    EncryptValue& v = items_[id];
    v = v.get() + n;
}

bool UserData::decItem(int id, int n) {
    if (n < 1) return true;
    EncryptValue& v = items_[id];
    if (v.get() < n) return false;
    v = v.get() - n;
    return true;
}

bool UserData::addCheckinDay() {
    lastCheckinTime_ = currentTime();
    checkinDay_.increment();
    // A day beyond the cycle can only come from an edited file; it restarts too.
    if (checkinDay_ > kCheckinDays) {
        checkinDay_ = 1;
        return true;
    }
    return false;
}

void UserData::setFishRewardLastTime() { lastTimeFishReward_ = currentTime(); }

bool UserData::isAfterADay() const { return currentTime() - lastTimeFishReward_ > 86399; }

bool UserData::hadGetRecipeReward(int recipe) const {
    return std::find(recipeRewardIndexs_.begin(), recipeRewardIndexs_.end(), recipe) != recipeRewardIndexs_.end();
}

bool UserData::isUnlockRecipeLevel(int level) const {
    return std::find(recipeUnlockLevels_.begin(), recipeUnlockLevels_.end(), level) != recipeUnlockLevels_.end();
}

bool UserData::hasGiftBag(int type) const {
    return std::any_of(giftBagList_.begin(), giftBagList_.end(), [&](const GiftBagData& g) { return g.type_ == type; });
}

GiftBagData& UserData::getGiftBagData(int type) {
    for (auto& g : giftBagList_) {
        if (g.type_ == type) return g;
    }
    static GiftBagData none;
    none = GiftBagData{};
    return none;
}

void UserData::removeGiftBag(int type) {
    auto it = std::find_if(giftBagList_.begin(), giftBagList_.end(), [&](const GiftBagData& g) { return g.type_ == type; });
    if (it != giftBagList_.end()) giftBagList_.erase(it);
}

int UserData::getPlayDay() {
    const std::time_t now = currentTime();
    if (isExpire(now, nextLoginTime_)) {
        nextLoginTime_ = nextDay(now);
        playDay_.increment();
        SaveManager::getInstance()->save(*this);
    }
    return playDay_;
}

void UserData::resetLevelFailInfo() {
    levelFailInfo_.day = getPlayDay();
    levelFailInfo_.retMap.clear();
}

}  // namespace larder
