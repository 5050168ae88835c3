#pragma once
// The rules of the recipe book, free of nodes so that the level map (its
// recipe button's mark) and the book's scene ask the same questions: how
// many parts of a recipe are collected, whether a part can be collected
// (its level fully starred), collecting a part, and paying a recipe's
// reward once all six parts are in. Collected parts and paid rewards live
// in the profile and are saved at once.
#include <utility>
#include <vector>

#include "panels/CustomEvents.h"

namespace larder {

class RecipeBook {
public:
    static constexpr int kCollectSound = 81;
    static constexpr int kLockedText = 4;
    static constexpr int kEnterWithStartPanel = 5;  // stageEnterMode: the map opens the start panel

    // Parts of the recipe in the profile's collected levels.
    static int getRecipePartNumber(int recipe);
    // All six parts collected.
    static bool checkRecipeReward(int recipe);
    // (stars earned, maximum stars) of a level by real id.
    static std::pair<int, int> getLevelStarStat(int realLevelId);
    static bool isEnoughStar(int realLevelId);
    // The two sums over the recipe's part levels.
    static std::pair<int, int> getLevelsStarStat(int recipe);
    // Pays the recipe's reward when every part level is fully starred, all
    // parts are collected and it was not paid before: the items go into the
    // profile, the recipe is marked paid, the profile saved and
    // "ev_show_reward" sent with the list. The list paid (empty when nothing was).
    static events::RewardList getRecipeReward(int recipe);
    // Pays every recipe that is complete and not yet paid (a part may belong
    // to more than one recipe); the recipes paid, ascending.
    static std::vector<int> payCompleteRecipes();
    // Some unpaid recipe has every part collected or collectable.
    static bool canCollectRecipe();
    // The recipes that have the level as a part.
    static std::vector<int> recipesOfLevel(int realLevelId);

    // Whether the level (real id) may be played now: not beyond the newest
    // level of its stage, and for a special level the special stage open.
    static bool isLevelOpen(int realLevelId);

    enum class Tap {
        Nothing,    // the part is collected already
        Collected,  // the part was collected now (and complete recipes paid)
        Locked,     // the level is not open yet: the tip is shown
        Play,       // the play state is set for the map to open the level's start panel
    };
    // A tap on the level cell of a part: collects it when its level is
    // fully starred, else sends the player to the level when it is open.
    // `paid` (may be null) receives the recipes this tap paid.
    static Tap tapRecipeLevel(int realLevelId, std::vector<int>* paid = nullptr);
};

}  // namespace larder
