#pragma once
// Star rewards: the player's stars of both stages against the next star
// milestone, whose reward can be claimed once the stars reach it; one
// milestone opens the special stage (item 10, never counted). Beside it the
// stars per group of ten normal levels and per special level, each row a
// way onto the map. Star reward table (22), keyed by milestone index from 1:
// 1 stars needed, 2 reward item, 3 count.
#include <functional>
#include <optional>
#include <vector>

#include "data/TableId.h"
#include "panels/BasePanel.h"

namespace eng {
class Label;
class SkeletonAnimation;
namespace ui {
class ListView;
class Widget;
}  // namespace ui
}  // namespace eng

namespace larder {

class StarsPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Xing_Ji.csb";
    static constexpr const char* kNormalLayout = "Xing_Ji_Mei_Shi.csb";
    static constexpr const char* kSpecialLayout = "Xing_Ji_Tiao_Zhan.csb";
    static constexpr int kStarRewardTable = table::kStarRewards;
    static constexpr int kUnlockSpecial = 10;
    static constexpr int kLockedText = 4;
    static constexpr int kSpecialLockedText = 6;
    static constexpr int kTapSound = 31;
    static constexpr int kClaimSound = 80;
    static constexpr int kArriveSound = 24;
    static constexpr int kNormalRows = 12;

    struct Milestone {
        int stars = 0;
        int item = 0;
        int count = 0;
    };
    // What the map lends the panel: the bag animation the rewards fly into,
    // its collect animation, and the stage switch that takes the emblem of
    // the special stage (each may be empty).
    struct Host {
        std::function<eng::Node*()> bag;
        std::function<void()> bagCollect;
        std::function<void(eng::Node*)> placeSPIcon;
    };

    static StarsPanel* create(Host host = {});
    bool init(Host host);
    void lazyInit() override;

    // The milestone of "starRewardIndex_", if the table has one.
    static std::optional<Milestone> getStarData();
    static bool isEnoughStar();
    // Claims the next milestone when the stars reach it now: the reward (or
    // the special stage) goes into the profile, the index moves on, saved,
    // and the red dots are told. Nothing without a row or without the stars.
    static std::optional<Milestone> claimStarReward();
    // The scale of the current count and of the needed count.
    static float currentCountScale(int stars) { return stars > 999 ? 0.8f : 1.0f; }
    static float neededCountScale(int stars) { return stars > 1000 ? 0.8f : 1.0f; }
    // The normal list's rows, highest first: (first level, last level).
    static std::vector<std::pair<int, int>> normalRanges();
    // The row of the range that holds `level` in that order.
    static int normalRowOf(int level);

    void show(eng::EventCustom* event);
    void setTab(int tab);
    int getTab() const { return tab_; }
    void updateUI();
    void getRewardCallback();
    void moreLevelCallback();
    void normalStarItemCallback(int firstLevel);
    void spStarItemCallback(int level);
    void close(bool animated);

    eng::Node* getLayout() const { return layout_; }
    eng::ui::Widget* getWidget(const std::string& name) const;
    eng::ui::ListView* getNormalList() const { return normalList_; }
    eng::ui::ListView* getSpecialList() const { return spList_; }
    eng::Node* getSpecialLockInfo() const { return spLock_; }
    int getTotalStars() const { return totalStars_; }
    // The row's button for "an_niu" claims (true) or opens more levels.
    bool isClaimButton() const { return claims_; }

private:
    void createNormalStarList();
    void createSPStarList();
    void createStageSPLockInfo();
    void flyReward(eng::Node* icon);

    Host host_;
    eng::Node* layout_ = nullptr;
    bool built_ = false;
    int totalStars_ = 0;
    int tab_ = -1;
    bool claims_ = false;
    eng::Node* normalPage_ = nullptr;
    eng::Node* spPage_ = nullptr;
    eng::ui::ListView* normalList_ = nullptr;
    eng::ui::ListView* spList_ = nullptr;
    eng::Node* spLock_ = nullptr;
    eng::SkeletonAnimation* emblem_ = nullptr;
};

}  // namespace larder
