#pragma once
// The player's profile: progress per level, tickets, items, sound switches,
// check-in, rewards, recipes, gift bags, missions and day counters. One
// process-wide instance, made with defaults on first use and then filled from
// the save file. Whoever changes it asks the save manager to save.
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "profile/EncryptValue.h"
#include "profile/ProfileRecords.h"

namespace larder {

class UserData {
public:
    static constexpr int kMaxNormalLevel = 113;
    static constexpr int kMaxSpecialLevel = 15;
    static constexpr int kMissionCount = 9;
    static constexpr int kCheckinDays = 30;
    static constexpr int kResultRoom = 200;
    static constexpr int kMaxLevelRecords = 10000;

    static UserData* getInstance();

    UserData();  // the defaults, stamped with the current time and a fresh user id

    // Level progress.
    int getNewestLevelId(bool sp) const;
    // The record of a level; the list grows with zero records up to it.
    // An id below 0 or from kMaxLevelRecords up yields a zero record that
    // belongs to no list.
    LevelResult& getLevelResult(int levelId, bool sp);
    int getStar(int levelId, bool sp) { return getLevelResult(levelId, sp).star; }
    int getScore(int levelId, bool sp) { return getLevelResult(levelId, sp).score; }
    // Keeps the best star and score; finishing the newest level unlocks the next.
    void setLevelResult(int levelId, bool sp, int star, int score);
    int getTotalStar(bool sp) const;
    int getTotalStar() const { return getTotalStar(false) + getTotalStar(true); }
    const std::vector<LevelResult>& getLevelResultList(bool sp) const {
        return sp ? spLevelResultList_ : levelResultList_;
    }

    // Tickets.
    void setTicket(int n, bool clampToMax);
    int getTicket() const { return ticket_; }
    int getMaxTicket() const { return maxTicket_; }
    void setMaxTicket(int n) { maxTicket_ = n; }
    static int getTicketRecoverUnit() { return 300; }
    bool isFullTicket() const { return getTicket() >= getMaxTicket() || isUseInfinitiTicket(); }
    bool isUseInfinitiTicket() const { return bUseInfinitiTicket_ == 1; }
    void setEnableInfinitiTicket(bool on) { bUseInfinitiTicket_ = on ? 1 : 0; }
    static int getInfinitiTicketTimeUnit() { return 3600; }
    void setLastSlotTimeLeft(int s) { lastSlotTimeLeft_ = s; }
    int getLastSlotTimeLeft() const { return lastSlotTimeLeft_; }
    void setLastUpdateTime(std::time_t t) { lastUpdateTime_ = t; }
    std::time_t getLastUpdateTime() const { return lastUpdateTime_; }
    void setLastInfinitiSlotTimeLeft(int s) { lastInfinitiSlotTimeLeft_ = s; }
    int getLastInfinitiSlotTimeLeft() const { return lastInfinitiSlotTimeLeft_; }
    void setLastInfinitiUpdateTime(std::time_t t) { lastInfinitiUpdateTime_ = t; }
    std::time_t getLastInfinitiUpdateTime() const { return lastInfinitiUpdateTime_; }

    // Items: a count never stored reads 0 (and is stored from then on).
    int getItemCount(int id);
    void addItem(int id, int n);  // n below 1 is ignored
    // n below 1 is ignored (true); a count below n is refused and left as it
    // is (false): nothing is ever spent that is not there.
    bool decItem(int id, int n);
    void setItem(int id, int n) { items_[id] = n; }
    const std::map<std::int32_t, EncryptValue>& getItems() const { return items_; }

    // Sound.
    bool isPlayMusic() const { return bPlayMusic_; }
    void setPlayMusic(bool on) { bPlayMusic_ = on; }
    bool isPlaySFX() const { return bPlaySFX_; }
    void setPlaySFX(bool on) { bPlaySFX_ = on; }

    // Check-in: true when the claim completed a 30-day cycle.
    bool addCheckinDay();
    int getCheckinDay() const { return checkinDay_; }
    std::time_t getLastCheckinTime() const { return lastCheckinTime_; }
    bool isFirstCheckin() const { return bFirstCheckIn_; }
    void setFirstCheckin() { bFirstCheckIn_ = false; }

    // Fish reward on the map.
    void setFishRewardLastTime();
    std::time_t getFishRewardLastTime() const { return lastTimeFishReward_; }
    void setFishRewardCount(int n) { fishRewardCount_ = n; }
    int getFishRewardCount() const { return fishRewardCount_; }
    bool isAfterADay() const;  // a whole day since the last fish reward

    // Rewards and unlocking.
    void addStarRewardIndex() { starRewardIndex_.increment(); }
    int getStarRewardIndex() const { return starRewardIndex_; }
    void unlockSPLevel() { bUnlockSPLevel_ = true; }
    bool isUnLockSPLevel() const { return bUnlockSPLevel_; }
    void addNewestChapterIndex() { newestChapterIndex_.increment(); }
    int getNewestChapterIndex() const { return newestChapterIndex_; }

    // Recipes (appending does not look for duplicates).
    void setRecipeReward(int recipe) { recipeRewardIndexs_.push_back(recipe); }
    bool hadGetRecipeReward(int recipe) const;
    void unlockRecipeLevel(int level) { recipeUnlockLevels_.push_back(level); }
    bool isUnlockRecipeLevel(int level) const;

    // Gift bags offered on the map.
    void addGiftBagData(int type) { giftBagList_.push_back(GiftBagData{type}); }
    bool hasGiftBag(int type) const;
    // The first entry of that type, or a shared entry of type 0.
    GiftBagData& getGiftBagData(int type);
    void removeGiftBag(int type);  // the first entry of that type
    std::vector<GiftBagData>& getGiftBagDataList() { return giftBagList_; }

    // Days and flags. The play day advances at the first call after local
    // midnight, which also saves the profile.
    int getPlayDay();
    std::time_t getFirstLoginTime() const { return firstLoginTime_; }
    std::time_t getNextLoginTime() const { return nextLoginTime_; }
    bool isFirstLogin() const { return bFirstLogin_; }
    void setFirstLogin() { bFirstLogin_ = false; }
    bool isFirstLoginSPStage() const { return bFirstLoginSPStage_; }
    void setFirstLoginSPStage() { bFirstLoginSPStage_ = false; }
    bool isShowFoodGiftBag() const { return bShowFoodGiftBag_; }
    void setShowFoodGiftBag() { bShowFoodGiftBag_ = true; }

    void resetLevelFailInfo();

    // Equal when every member holds the same clear value (masks differ).
    bool operator==(const UserData&) const = default;

    // Every member in save order with its serialised name; the save file is
    // written and read through this one list.
    template <class F>
    void visitMembers(F&& f) {
        visit(*this, f);
    }
    template <class F>
    void visitMembers(F&& f) const {
        visit(*this, f);
    }

    // Direct setters for what has no rule of its own in the game; used by
    // tools, tests and the debug panel.
    void setNewestLevelId(bool sp, int id) { (sp ? spNewestLevelId_ : newestLevelId_) = id; }
    void setCheckinDay(int day) { checkinDay_ = day; }
    void setLastCheckinTime(std::time_t t) { lastCheckinTime_ = t; }
    void setPlayDay(int day) { playDay_ = day; }
    void setNextLoginTime(std::time_t t) { nextLoginTime_ = t; }
    void setFishRewardLastTime(std::time_t t) { lastTimeFishReward_ = t; }

    // Brings lists that the rest of the game indexes by position back to
    // their fixed length (after construction and after a load).
    void normalise();

    // Members whose rules belong to other parts of the game (energy panel,
    // statistics, gift bags, missions, the defeat sequence) use them directly.
    std::int32_t buyEnergyLastDay_ = 0;
    std::int32_t buyEnergyCount_ = 0;
    std::string userId_;
    std::int32_t giftbagLastDay_ = 1;
    std::int32_t missionLastDay_ = 0;
    std::vector<std::int32_t> missionCompleteList_;
    std::vector<bool> missionRewardsGet_;
    GiftBagPaymentInfo giftBagPaymentInfo_;
    LevelFailInfo levelFailInfo_;
    // Purchases owed an answer by the host, oldest first (the payments).
    std::vector<PendingPayment> pendingPayments_;

private:
    std::vector<LevelResult> levelResultList_;
    std::vector<LevelResult> spLevelResultList_;
    EncryptValue ticket_{30};
    EncryptValue maxTicket_{30};
    EncryptValue lastSlotTimeLeft_{0};
    std::time_t lastUpdateTime_ = 0;
    bool bPlayMusic_ = true;
    bool bPlaySFX_ = true;
    std::map<std::int32_t, EncryptValue> items_;
    std::time_t lastInfinitiUpdateTime_ = 0;
    EncryptValue lastInfinitiSlotTimeLeft_{0};
    EncryptValue bUseInfinitiTicket_{0};
    EncryptValue checkinDay_{1};
    bool bFirstCheckIn_ = true;
    std::time_t lastCheckinTime_ = 0;
    EncryptValue newestLevelId_{1};
    EncryptValue spNewestLevelId_{1};
    std::time_t lastTimeFishReward_ = 0;
    std::int32_t fishRewardCount_ = 0;
    EncryptValue starRewardIndex_{1};
    bool bUnlockSPLevel_ = false;
    std::vector<std::int32_t> recipeRewardIndexs_;
    EncryptValue newestChapterIndex_{1};
    std::vector<std::int32_t> recipeUnlockLevels_;
    std::vector<GiftBagData> giftBagList_;
    std::time_t firstLoginTime_ = 0;
    std::time_t nextLoginTime_ = 0;
    EncryptValue playDay_{1};
    bool bFirstLogin_ = true;
    bool bFirstLoginSPStage_ = true;
    bool bShowFoodGiftBag_ = false;

    // The member list behind visitMembers, for const and non-const profiles.
    template <class Self, class F>
    static void visit(Self& self, F& f) {
        f("levelResultList_", self.levelResultList_);
        f("spLevelResultList_", self.spLevelResultList_);
        f("ticket_", self.ticket_);
        f("maxTicket_", self.maxTicket_);
        f("lastSlotTimeLeft_", self.lastSlotTimeLeft_);
        f("lastUpdateTime_", self.lastUpdateTime_);
        f("bPlayMusic_", self.bPlayMusic_);
        f("bPlaySFX_", self.bPlaySFX_);
        f("items_", self.items_);
        f("lastInfinitiUpdateTime_", self.lastInfinitiUpdateTime_);
        f("lastInfinitiSlotTimeLeft_", self.lastInfinitiSlotTimeLeft_);
        f("bUseInfinitiTicket_", self.bUseInfinitiTicket_);
        f("checkinDay_", self.checkinDay_);
        f("bFirstCheckIn_", self.bFirstCheckIn_);
        f("lastCheckinTime_", self.lastCheckinTime_);
        f("newestLevelId_", self.newestLevelId_);
        f("spNewestLevelId_", self.spNewestLevelId_);
        f("lastTimeFishReward_", self.lastTimeFishReward_);
        f("fishRewardCount_", self.fishRewardCount_);
        f("starRewardIndex_", self.starRewardIndex_);
        f("bUnlockSPLevel_", self.bUnlockSPLevel_);
        f("recipeRewardIndexs_", self.recipeRewardIndexs_);
        f("newestChapterIndex_", self.newestChapterIndex_);
        f("recipeUnlockLevels_", self.recipeUnlockLevels_);
        f("giftBagList_", self.giftBagList_);
        f("firstLoginTime_", self.firstLoginTime_);
        f("nextLoginTime_", self.nextLoginTime_);
        f("playDay_", self.playDay_);
        f("bFirstLogin_", self.bFirstLogin_);
        f("bFirstLoginSPStage_", self.bFirstLoginSPStage_);
        f("bShowFoodGiftBag_", self.bShowFoodGiftBag_);
        f("buyEnergyLastDay_", self.buyEnergyLastDay_);
        f("buyEnergyCount_", self.buyEnergyCount_);
        f("userId_", self.userId_);
        f("giftbagLastDay_", self.giftbagLastDay_);
        f("missionLastDay_", self.missionLastDay_);
        f("missionCompleteList_", self.missionCompleteList_);
        f("missionRewardsGet_", self.missionRewardsGet_);
        f("giftBagPaymentInfo_", self.giftBagPaymentInfo_);
        f("levelFailInfo_", self.levelFailInfo_);
        f("pendingPayments_", self.pendingPayments_);
    }
};

}  // namespace larder
