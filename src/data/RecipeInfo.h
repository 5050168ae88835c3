#pragma once
// The recipes of the recipe book (table 23): each recipe is made of six
// parts, one per level (real level ids; the sixth may be a special level).
// Built from the table on first use; the table never changes afterwards.
#include <map>
#include <string>
#include <vector>

namespace larder {

class DBC;

class RecipeInfo {
public:
    static constexpr int kParts = 6;
    // Columns of the recipe table.
    enum Column {
        kIdColumn = 0,
        kCardColumn = 1,
        kDishColumn = 2,
        kLevelsColumn = 3,
        kRewardColumn = 4,
        kNameColumn = 5,
        kDescriptionColumn = 6,
        kDishYColumn = 7,
        kDishScaleColumn = 8,
    };

    static RecipeInfo* getInstance();
    // Forgets what was read, so that the next use reads the table again (tests).
    static void reset();

    // The part levels of a recipe; empty for an id not in the table.
    std::vector<int> getRecipeConditionLevels(int recipe);
    // Whether any recipe has the level (real id) as a part.
    bool isRecipeConditionLevel(int realLevelId);
    // Every recipe id, ascending.
    std::vector<int> getRecipeIds();

    // "1,2,3" -> {1, 2, 3}; entries that are not whole numbers are skipped.
    static std::vector<int> splitLevels(const std::string& text);

private:
    void load();
    bool loaded_ = false;
    std::map<int, std::vector<int>> levels_;
};

}  // namespace larder
