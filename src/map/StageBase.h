#pragma once
// The level map: a vertically scrolling picture on which every level of
// one stage stands as a button with the player's stars, a flag on the
// current level, the chapter lock (normal stage), the top bar with tickets,
// gold and diamonds, the buttons into the other screens, gift-bag icons,
// and every pop-up panel of the map. After a won level it celebrates: the
// new stars fly onto the level, the flag walks to the next level, and the
// start panel of that level opens. The normal and special maps
// (StageSceneNormal, StageSceneSP) derive from it. Main thread only.
//
// Spread over four files by concern: StageBase.cpp (building, level
// buttons, scrolling, entering, events, touch gate), StageBaseChapter.cpp
// (chapter locks), StageBaseFlag.cpp (flag walk and star celebration),
// StageBaseUI.cpp (top bar, buttons, gift bags, settings list),
// StageBaseRewards.cpp and StageBasePanels.cpp (the panels the map hosts).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Value.h"

namespace eng {
class EventCustom;
class EventListener;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class SkeletonAnimation;
class Sprite;
namespace ui {
class Button;
class ScrollView;
class Text;
class Widget;
}  // namespace ui
}  // namespace eng


namespace larder {

class ActionList;
class MaskLayer;
class ScalableLabel;

class FingerTipAnimation;
class PopupBoxManager;
class StartPanel;
class WrapAction;
class ExitPanel;
class ComingLaterPanel;
class CheckInPanel;
class MissionPanel;
class StarsPanel;
class RewardPanel;
class TicketPanel;
class WaitMessagePanel;
class BagPanel;
class MoreLevelPanel;
class SettingPanel;
class InfinitiTicketTipPanel;
class CastPanel;
class StorePanel;
class BuyPanel;
class GiftBagPanel;
class NoDiamondPanel;
class NoGoldPanel;
class FirstLoginGiftBagPanel;

class StageBase : public eng::Layer {
public:
    enum StageType { Normal = 0, Special = 1 };

    static constexpr int kNormalLevels = 113;
    static constexpr int kSpecialLevels = 15;
    static constexpr int kLevelWidgetTagBase = 10000;
    static constexpr const char* kHomeLayout = "Shou_Ye.csb";
    static constexpr const char* kLevelTemplate = "LevelWidgetTemplate.csb";
    static constexpr float kMapEndAboveLock = 500;
    static constexpr float kGiftBagStep = 140;
    static constexpr int kFirstWin = 6;  // stageEnterMode after the first win of a level

    // The z-orders of the map's panels (higher is in front).
    static constexpr int kStartPanelZ = 5;
    static constexpr int kStorePanelZ = 8;
    static constexpr int kBuyPanelZ = 9;
    static constexpr int kNoCurrencyPanelZ = 10;
    static constexpr int kCheckInPanelZ = 11;
    static constexpr int kStarsPanelZ = 12;
    static constexpr int kGiftBagPanelZ = 14;
    static constexpr int kMissionPanelZ = 16;
    static constexpr int kLaterPanelZ = 17;
    static constexpr int kExitPanelZ = 19;
    // The panels of StageBasePanels.cpp.
    static constexpr int kSettingPanelZ = 4;
    static constexpr int kTicketPanelZ = 6;
    static constexpr int kBagPanelZ = 7;
    static constexpr int kMoreLevelPanelZ = 13;
    static constexpr int kCastPanelZ = 15;
    static constexpr int kRewardPanelZ = 17;
    static constexpr int kWaitPanelZ = 18;
    static constexpr int kInfinitiTipPanelZ = 19;

    bool init(StageType type);
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // --- what the two stages fill in --------------------------------------
    virtual void onEnterStage() {}
    virtual std::vector<std::string> getStageBackgroundMaps() = 0;
    virtual int getStageLevelLayout() const = 0;
    virtual void createStageAttachment() = 0;

    // --- levels and scrolling ---------------------------------------------
    StageType getStageType() const { return type_; }
    bool isSpecial() const { return type_ == Special; }
    eng::ui::Widget* getLevelWidget(int level) const;
    // Inner-container position that shows the level in the middle of the
    // screen / at a quarter of its height (room for flying stars above).
    eng::Vec2 getLevelWidgetPosition(int level) const;
    eng::Vec2 getLevelWidgetStarPosition(int level) const;
    void scrollToLevel(int level);
    eng::ui::ScrollView* getScrollView() const { return scroll_; }
    int getFlagLevel() const { return flagLevel_; }
    eng::Sprite* getFlag() const { return flag_; }
    int getNewestLevel() const { return newestLevel_; }
    // Whether the level's button is drawn dim (not yet played and not open).
    bool isLevelWidgetGray(int level) const;
    // The stars lit on the level's button.
    int getShownStars(int level) const;

    // --- the touch gate ---------------------------------------------------
    void setGlobalTouchEnable(bool enable);
    bool isGlobalTouchEnable() const { return touchEnabled_; }
    // Opens the gate after everything queued in the action list so far.
    void enableGlobalTouchAction();

    larder::ActionList* getActionList() const { return actions_; }
    PopupBoxManager* getPopupBoxManager() const { return popups_; }
    StartPanel* getStartPanel() const { return startPanel_; }
    ExitPanel* getExitPanel() const { return exitPanel_; }
    ComingLaterPanel* getComingLaterPanel() const { return laterPanel_; }
    CheckInPanel* getCheckInPanel() const { return checkInPanel_; }
    MissionPanel* getMissionPanel() const { return missionPanel_; }
    StarsPanel* getStarsPanel() const { return starsPanel_; }
    RewardPanel* getRewardPanel() const { return rewardPanel_; }
    TicketPanel* getTicketPanel() const { return ticketPanel_; }
    WaitMessagePanel* getWaitMessagePanel() const { return waitPanel_; }
    BagPanel* getBagPanel() const { return bagPanel_; }
    MoreLevelPanel* getMoreLevelPanel() const { return moreLevelPanel_; }
    SettingPanel* getSettingPanel() const { return settingPanel_; }
    InfinitiTicketTipPanel* getInfinitiTicketTipPanel() const { return infinitiTipPanel_; }
    CastPanel* getCastPanel() const { return castPanel_; }
    StorePanel* getStorePanel() const { return storePanel_; }
    BuyPanel* getBuyPanel() const { return buyPanel_; }
    GiftBagPanel* getGiftBagPanel() const { return giftBagPanel_; }
    NoDiamondPanel* getNoDiamondPanel() const { return noDiamondPanel_; }
    NoGoldPanel* getNoGoldPanel() const { return noGoldPanel_; }
    FirstLoginGiftBagPanel* getFirstLoginGiftBagPanel() const { return firstLoginPanel_; }
    bool isStartPanelOpen() const { return startPanelOpen_; }

    // Listens for a custom event until the map exits; a second listener
    // under one name replaces the first (the first stops hearing).
    void registerEvent(const std::string& name, std::function<void(eng::EventCustom*)> callback);
    bool isEventRegistered(const std::string& name) const { return events_.count(name) > 0; }

    // --- top bar, buttons, gift bags (StageBaseUI.cpp) ---------------------
    void initUI();
    void updateUI();
    void ticketRecoverUpdate(float dt);
    void openStorePanel(int tab);
    void openBagPanel();
    void openTicketPanel();
    eng::Node* getEnergyIcon() const;
    eng::SkeletonAnimation* getBagAnimation() const { return bagAnimation_; }
    // Plays on the top bar while the unlimited ticket runs (none before).
    eng::SkeletonAnimation* getInfiniteAnimation() const { return infiniteAnimation_; }
    eng::Node* getHomeLayout() const { return home_; }
    eng::ui::Widget* getHomeWidget(const std::string& name) const;
    void addGiftBag(int id);
    void removeGiftBag(int id);
    void createGiftBags();
    void createLoginGiftBag();
    // The shown gift-bag icons in ascending id order.
    std::vector<int> getGiftBagIds() const;
    eng::ui::Widget* getGiftBagIcon(int id) const;
    eng::Vec2 getGiftBagBase() const { return giftBase_; }
    void uiIconSetVisible(bool visible);
    // Loops `idle`, now and then broken by a or b (map/StageDecorationBehaviours.h).
    static void setRandomAnimation(eng::SkeletonAnimation* animation, const std::string& idle, const std::string& a,
                                   const std::string& b);
    void topBarChangeOrder(bool raise);
    void showSettingList(bool show);

    // --- item flights, red dots, the finger tip (StageBaseItems.cpp) ------
    // Which of the build's gift bags its payment channel can sell (asked
    // with the bag's goods id); unset, every bag can be offered.
    static void setGiftBagCheck(std::function<bool(int goodsId)> canOpen);
    static bool canOfferGiftBag(int goodsId);

    void updateRecipeRedPoint();
    void updateStarsRedPoint();
    void updateMissionRedPoint();
    // The red dot of a button ("hong_dian", "cai_pu_hong_dian",
    // "xing_ji_hong_dian"), wherever it stands now.
    eng::ui::Widget* getRedDot(const std::string& name) const;
    // The picture of a used item (or the given node) flies to the ticket
    // counter, which flashes; then "ev_ticket_change".
    void useItemAnimation(int itemId, eng::Node* source);
    // The check-in icon that grows in the middle and shrinks into the
    // corner, for the check-in panel's first check-in.
    larder::WrapAction* getFirstCheckinAction();
    void bagCollect();
    // The special stage's emblem, claimed from the star rewards, flies onto
    // the stage switch and stays there (StageBaseRewards.cpp).
    void placeSPIcon(eng::Node* emblem);
    void fingerTipUpdate(float dt);
    FingerTipAnimation* getFingerTip() const { return finger_; }
    // The point the finger tip shows now (world), or false when none.
    bool fingerTipTarget(eng::Vec2& world) const;

    // --- chapter locks (StageBaseChapter.cpp) -----------------------------
    // The lock level of the profile's chapter: 0 when there is none (the
    // special stage, a chapter without a row, or the last chapter open).
    int getNextChapterLockLevel() const;
    int getChapterStarsNeeded() const;
    eng::SkeletonAnimation* getChapterLock() const { return lock_; }
    eng::SkeletonAnimation* getChapterCloud() const { return cloud_; }
    void unlockChapterCallback();
    void unlockChapter();

    // --- flag and celebration (StageBaseFlag.cpp) -------------------------
    void flagMoveAction();
    void flagNextLevelMove();
    void starShowAnimation();
    // The star that flies from the level to the star-rewards button.
    void collectStarAction();
    // The recipe scroll that flies to the recipe button after a level that
    // completes a recipe condition; false when there is nothing to fly.
    bool collectRecipeAction();

    // --- rules kept free of nodes, for the map and its tests ---------------
    // A lock level counts only inside the stage: 0 or below, or at or past
    // the last level, means every chapter is open.
    static bool isLockActive(int lockLevel) { return lockLevel > 0 && lockLevel < kNormalLevels; }
    // The level the flag stands on when the map is entered.
    static int chooseFlagLevel(int stageEnterMode, int currentLevel, int newestLevel, int lockLevel, bool special);
    // Container y for a level at height y in a container of height c seen
    // through a view of height h, in the middle / at a quarter of the view.
    static float middleContainerY(float y, float viewHeight, float containerHeight);
    static float quarterContainerY(float y, float viewHeight, float containerHeight);
    // The vertical scroll percentage that puts the container at `targetY`;
    // 0 when the container is no taller than the view (nothing to scroll).
    static float scrollPercentFor(float targetY, float viewHeight, float containerHeight);
    // The gift bag offered after a second defeat of a level on one day:
    // 2 for players who bought gift bag 1 more than twice that day, else 1.
    static int chooseFailureGiftBag(int paymentDay, int paymentCount, int playDay);
    // The check-in day a play day asks for (play day mod 31, 0 counting as 1).
    static int checkinDayFor(int playDay);

    // Payload of "ev_scroll_to_level".
    static eng::Value createScrollToLevelData(int level, bool special, bool open);
    static void getScrollToLevelData(const eng::Value& value, int& level, bool& special, bool& open);

protected:
    void initStageScrollView();
    void createLevelWidgets();
    void setGrayLevelWidget(eng::ui::Widget* widget, int level, bool gray);
    void onLevelTapped(int level, bool passed, bool newest, StageType type);
    void initStageScrollViewPosition();
    void initFlag();
    void initLevelHalo();
    void placeLevelHaloAt(int level);
    void flagPlaceAtLevel(int level, float lift);
    void flagMoveToLevel(int level);
    void prepareStarShow();
    void finishStarShow();
    void initStageChapterLock();
    void updateStageChapterLock();
    void resetStageChapterLock();
    void addGlobalTouchControl();
    void addBackKey();
    void registerMapEvents();
    void createPanels();
    void createRewardPanels();
    void createOtherPanels();
    void onScrollToLevel(eng::EventCustom* event);
    void queueEntryPopups();
    float levelHeight(int level) const;
    void _addGiftBag(int id);
    void layoutGiftBags(bool animated);
    void refreshStageSwitch();
    void onStageSwitch();
    eng::SkeletonAnimation* addSpineAtWidget(eng::ui::Widget* widget, const std::string& first,
                                             const std::string& second, const std::string& skeleton,
                                             const std::string& atlas);
    void randomPlayAnimation(eng::SkeletonAnimation* animation, const std::string& first, const std::string& second);
    void showLaterScreen(int text);
    void initFinger();
    void queueDailyPopups();
    void removeStaleGiftBags();
    void collectEffect(eng::Node* button, eng::Vec2 at);
    void flyToButton(const std::string& picture, float seconds, eng::Node* button, eng::Vec2 bend1, eng::Vec2 bend2,
                     std::function<void()> landed);

    StageType type_ = Normal;
    int newestLevel_ = 1;
    int flagLevel_ = 1;
    bool touchEnabled_ = false;
    bool startPanelOpen_ = false;
    bool started_ = false;
    eng::ui::ScrollView* scroll_ = nullptr;
    eng::Node* home_ = nullptr;
    eng::Sprite* flag_ = nullptr;
    eng::SkeletonAnimation* halo_ = nullptr;
    eng::SkeletonAnimation* cloud_ = nullptr;
    eng::SkeletonAnimation* lock_ = nullptr;
    eng::SkeletonAnimation* bagAnimation_ = nullptr;
    eng::SkeletonAnimation* starAnimation_ = nullptr;
    eng::SkeletonAnimation* switchAnimation_ = nullptr;
    std::vector<eng::SkeletonAnimation*> iconAnimations_;
    larder::ScalableLabel* lockTip_ = nullptr;
    larder::ScalableLabel* fullTicketTip_ = nullptr;
    larder::MaskLayer* starMask_ = nullptr;
    FingerTipAnimation* finger_ = nullptr;
    eng::SkeletonAnimation* recipeAnimation_ = nullptr;
    eng::SkeletonAnimation* infiniteAnimation_ = nullptr;
    larder::ActionList* actions_ = nullptr;
    PopupBoxManager* popups_ = nullptr;
    StartPanel* startPanel_ = nullptr;
    ExitPanel* exitPanel_ = nullptr;
    ComingLaterPanel* laterPanel_ = nullptr;
    CheckInPanel* checkInPanel_ = nullptr;
    MissionPanel* missionPanel_ = nullptr;
    StarsPanel* starsPanel_ = nullptr;
    RewardPanel* rewardPanel_ = nullptr;
    TicketPanel* ticketPanel_ = nullptr;
    WaitMessagePanel* waitPanel_ = nullptr;
    BagPanel* bagPanel_ = nullptr;
    MoreLevelPanel* moreLevelPanel_ = nullptr;
    SettingPanel* settingPanel_ = nullptr;
    InfinitiTicketTipPanel* infinitiTipPanel_ = nullptr;
    CastPanel* castPanel_ = nullptr;
    StorePanel* storePanel_ = nullptr;
    BuyPanel* buyPanel_ = nullptr;
    GiftBagPanel* giftBagPanel_ = nullptr;
    NoDiamondPanel* noDiamondPanel_ = nullptr;
    NoGoldPanel* noGoldPanel_ = nullptr;
    FirstLoginGiftBagPanel* firstLoginPanel_ = nullptr;
    eng::EventListenerTouchOneByOne* gate_ = nullptr;
    eng::EventListener* backKey_ = nullptr;
    std::map<std::string, eng::EventListenerCustom*> events_;
    std::map<int, eng::ui::Widget*> giftBags_;
    std::map<std::string, eng::ui::Widget*> redDots_;  // the dots moved onto the layer
    eng::Vec2 giftBase_;
    std::map<int, float> levelY_;  // level -> height of its button in the container
    bool switching_ = false;
};

}  // namespace larder
