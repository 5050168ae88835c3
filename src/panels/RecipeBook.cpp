/*
 * Answers questions about recipe parts and pays rewards, keeping no state of its own: progress
 * comes from the profile, conditions and rewards from the data tables. The main path starts in
 * tapRecipeLevel, which collects a part, saves, and has payCompleteRecipes try the recipes that
 * are now complete. getRecipeReward makes the final check and does the paying, so it may be called
 * for a recipe in whatever state.
 */
#include "panels/RecipeBook.h"

#include <algorithm>

#include "data/DBC.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/RecipeInfo.h"
#include "data/TableId.h"
#include "panels/Items.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder {

namespace {
// The stars kept for a level, read without growing the profile's lists.
int earnedStars(int realLevelId) {
    const bool sp = GameData::isSPLevel(realLevelId);
    const int id = GameData::getLevelId(realLevelId);
    const auto& list = UserData::getInstance()->getLevelResultList(sp);
    // The list may be shorter than the level number; a level without an entry counts as 0 stars.
    return id >= 0 && static_cast<std::size_t>(id) < list.size() ? list[static_cast<std::size_t>(id)].star : 0;
}

std::string rewardText(int recipe) {
    const DBC* table = DBCManage::getInstance()->getDataBase(table::kRecipes);
    const DBC::DBC_FIELD* row = table != nullptr ? table->search(recipe) : nullptr;
    // The column's presence and type are checked before the cell is read as text. A failed check
    // gives an empty string.
    if (row == nullptr || table->getColumnCount() <= RecipeInfo::kRewardColumn ||
        table->getColumnType(RecipeInfo::kRewardColumn) != 1)
        return "";
    const char* text = row[RecipeInfo::kRewardColumn].toString();
    return text != nullptr ? text : "";
}
}  // namespace

int RecipeBook::getRecipePartNumber(int recipe) {
    UserData* profile = UserData::getInstance();
    int n = 0;
    for (int level : RecipeInfo::getInstance()->getRecipeConditionLevels(recipe))
        if (profile->isUnlockRecipeLevel(level)) ++n;
    return n;
}

bool RecipeBook::checkRecipeReward(int recipe) {
    const std::vector<int> levels = RecipeInfo::getInstance()->getRecipeConditionLevels(recipe);
    // A recipe without condition levels would otherwise pass as complete, with 0 of 0 parts.
    return !levels.empty() && getRecipePartNumber(recipe) == static_cast<int>(levels.size());
}

std::pair<int, int> RecipeBook::getLevelStarStat(int realLevelId) {
    const bool sp = GameData::isSPLevel(realLevelId);
    return {earnedStars(realLevelId), GameData::getMaxStar(GameData::getLevelId(realLevelId), sp)};
}

bool RecipeBook::isEnoughStar(int realLevelId) {
    const auto [earned, most] = getLevelStarStat(realLevelId);
    return earned >= most;
}

std::pair<int, int> RecipeBook::getLevelsStarStat(int recipe) {
    std::pair<int, int> sum{0, 0};
    for (int level : RecipeInfo::getInstance()->getRecipeConditionLevels(recipe)) {
        const auto [earned, most] = getLevelStarStat(level);
        // Capped per level so that a surplus in one cannot hide a gap in another: 4 of 3 and 2 of
        // 3 give 5 of 6, not 6 of 6.
        sum.first += std::min(earned, most);
        sum.second += most;
    }
    return sum;
}

events::RewardList RecipeBook::getRecipeReward(int recipe) {
    UserData* profile = UserData::getInstance();
    const auto [earned, most] = getLevelsStarStat(recipe);
    // A recipe with no stars to earn is refused too, since 0 of 0 would look like a full score.
    if (most == 0 || earned != most || !checkRecipeReward(recipe) || profile->hadGetRecipeReward(recipe)) return {};
    events::RewardList reward = items::parseItemDesc(rewardText(recipe));
    for (const auto& [id, count] : reward) profile->addItem(id, count);
    // Marked before the save, so the items and the paid mark reach the profile's save together and
    // a restart cannot pay twice. The event goes out last, when the profile is already up to date.
    profile->setRecipeReward(recipe);
    SaveManager::getInstance()->save();
    events::sendRecord(events::kShowReward, reward);
    return reward;
}

std::vector<int> RecipeBook::payCompleteRecipes() {
    std::vector<int> paid;
    UserData* profile = UserData::getInstance();
    for (int recipe : RecipeInfo::getInstance()->getRecipeIds()) {
        if (profile->hadGetRecipeReward(recipe) || !checkRecipeReward(recipe)) continue;
        getRecipeReward(recipe);
        // The profile is asked again because getRecipeReward may refuse when stars are short. Its
        // returned list would not tell, as a paid recipe with no reward text may give an empty one
        // as well.
        if (profile->hadGetRecipeReward(recipe)) paid.push_back(recipe);
    }
    return paid;
}

bool RecipeBook::canCollectRecipe() {
    UserData* profile = UserData::getInstance();
    for (int recipe : RecipeInfo::getInstance()->getRecipeIds()) {
        if (profile->hadGetRecipeReward(recipe)) continue;
        const std::vector<int> levels = RecipeInfo::getInstance()->getRecipeConditionLevels(recipe);
        // With no levels to check, `ready` would stay true below.
        if (levels.empty()) continue;
        bool ready = true;
        // Looser than the test for payment: a part not yet collected counts if its level has
        // enough stars.
        for (int level : levels) ready = ready && (profile->isUnlockRecipeLevel(level) || isEnoughStar(level));
        if (ready) return true;
    }
    return false;
}

std::vector<int> RecipeBook::recipesOfLevel(int realLevelId) {
    std::vector<int> out;
    for (int recipe : RecipeInfo::getInstance()->getRecipeIds()) {
        const std::vector<int> levels = RecipeInfo::getInstance()->getRecipeConditionLevels(recipe);
        if (std::find(levels.begin(), levels.end(), realLevelId) != levels.end()) out.push_back(recipe);
    }
    return out;
}

bool RecipeBook::isLevelOpen(int realLevelId) {
    UserData* profile = UserData::getInstance();
    const bool sp = GameData::isSPLevel(realLevelId);
    // The special stage's levels wait for the stage itself to open.
    if (sp && !profile->isUnLockSPLevel()) return false;
    const int level = GameData::getLevelId(realLevelId);
    // Level numbers start at 1. With 12 as the newest level, 12 is open and 13 is not.
    return level >= 1 && level <= profile->getNewestLevelId(sp);
}

RecipeBook::Tap RecipeBook::tapRecipeLevel(int realLevelId, std::vector<int>* paid) {
    UserData* profile = UserData::getInstance();
    if (profile->isUnlockRecipeLevel(realLevelId)) return Tap::Nothing;
    if (isEnoughStar(realLevelId)) {
        profile->unlockRecipeLevel(realLevelId);
        // Saved here because getRecipeReward saves only when it pays, and most parts need not
        // complete a recipe. The part must be unlocked before payCompleteRecipes runs, or it would
        // not be counted.
        SaveManager::getInstance()->save();
        // Every recipe this part completes is paid, not only the one shown.
        std::vector<int> done = payCompleteRecipes();
        // Written only for Collected; the other outcomes leave the caller's vector as it was.
        if (paid != nullptr) *paid = std::move(done);
        return Tap::Collected;
    }
    if (!isLevelOpen(realLevelId)) return Tap::Locked;
    GameData* play = GameData::getInstance();
    // Only the play state is set here; changing to the map is left to the caller.
    play->currentLevelId = GameData::getLevelId(realLevelId);
    play->spMode = GameData::isSPLevel(realLevelId);
    play->stageEnterMode = kEnterWithStartPanel;
    return Tap::Play;
}

}  // namespace larder
