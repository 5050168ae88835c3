#pragma once
// The recipe book beside the level map: a carousel of recipe cards; the
// chosen recipe shows its dish, name, description, reward and six level
// cells laid as jigsaw pieces over the dish. A fully starred level's cell
// is collected with a tap (uncovering its share of the dish); six parts pay
// the recipe's reward once. A cell of a level still to be starred takes the
// player to that level's start panel on the map, when the level is open.
// The rules themselves are RecipeBook's (panels/), shared with the map.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Layer.h"

namespace eng {
class EventListenerCustom;
class SkeletonAnimation;
namespace ui {
class Widget;
}
}  // namespace eng

namespace larder {

class ActionList;
class CoverFlowView;
class RewardPanel;
class ScalableLabel;

class RecipeScene : public eng::Layer {
public:
    static constexpr const char* kLayout = "Cai_Pu.csb";
    static constexpr int kTapSound = 31;
    static constexpr float kCardDistance = 220;
    static constexpr float kScaleFactor = 0.4f;
    static constexpr float kCarouselHeight = 400;
    static constexpr float kCarouselY = -150;
    static constexpr int kRewardSlots = 3;
    static constexpr int kRewardPanelZ = 10;

    static RecipeScene* create();
    bool init() override;
    void onExit() override;

    // Shows recipe r; nothing when it is shown already and `force` is off.
    void updateUI(int recipe, bool force);
    // The card of a recipe: white with all six parts, dark otherwise, and
    // its "collected/6" count.
    void updateCoverFlow(int recipe);
    // A tap on the cell of the shown recipe's part level (real id).
    void onLevelCellTapped(int realLevelId);

    int getShownRecipe() const { return shown_; }
    CoverFlowView* getCoverFlow() const { return flow_; }
    eng::Node* getLayout() const { return layout_; }
    eng::ui::Widget* getWidget(const std::string& name) const;
    // The level cell of the shown recipe's part i (0..5), or null.
    eng::ui::Widget* getLevelCell(int part) const;
    eng::Node* getCard(int recipe) const;
    ScalableLabel* getLockedTip() const { return lockedTip_; }
    eng::SkeletonAnimation* getBling() const { return bling_; }
    RewardPanel* getRewardPanel() const { return rewardPanel_; }

private:
    void updateLevelCell(eng::ui::Widget* cell, int realLevelId, int part);
    void updateReward(int recipe);
    void updateDescription(const std::string& text);
    void updateCurrency();
    void playPartAnimation(eng::ui::Widget* cell, int part);

    eng::Node* layout_ = nullptr;
    CoverFlowView* flow_ = nullptr;
    eng::SkeletonAnimation* bling_ = nullptr;
    ScalableLabel* lockedTip_ = nullptr;
    RewardPanel* rewardPanel_ = nullptr;
    ActionList* actions_ = nullptr;
    std::vector<int> recipes_;            // card index -> recipe id
    std::map<int, eng::Node*> cards_;     // recipe id -> card
    std::vector<eng::ui::Widget*> cells_; // the shown recipe's cells, part order
    std::vector<eng::EventListenerCustom*> listeners_;
    int shown_ = -1;
};

}  // namespace larder
