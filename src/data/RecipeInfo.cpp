/*
 * Reads the recipe table once into a map from recipe id to level ids and answers every query from
 * that map. Each query calls load first, so callers need no setup, and reset makes the next query
 * read the table again.
 */
#include "data/RecipeInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "data/DBC.h"
#include "data/DBCManage.h"
#include "data/TableId.h"

namespace larder {

RecipeInfo* RecipeInfo::getInstance() {
    static RecipeInfo info;
    return &info;
}

void RecipeInfo::reset() {
    RecipeInfo* info = getInstance();
    info->loaded_ = false;
    info->levels_.clear();
}

// For example "12, 7,x,0" gives {12, 7}: strtol skips the space before 7, x has no digits and 0 is
// not positive.
std::vector<int> RecipeInfo::splitLevels(const std::string& text) {
    std::vector<int> out;
    std::size_t start = 0;
    // With <= an empty text or a trailing comma yields one last empty part, which is skipped;
    // start then passes size() and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        char* stop = nullptr;
        // strtol sets errno on overflow but doesn't clear it on success, so an old value would
        // reject a good number.
        errno = 0;
        const long v = std::strtol(part.c_str(), &stop, 10);
        const bool whole = !part.empty() && stop != part.c_str() && *stop == 0 && errno == 0 && v > 0 && v < 1000000;
        if (whole) out.push_back(static_cast<int>(v));
        start = end + 1;
    }
    return out;
}

void RecipeInfo::load() {
    if (loaded_) return;
    const DBC* table = DBCManage::getInstance()->getDataBase(table::kRecipes);
    // Without the table there is nothing to remember yet; a later call looks again.
    if (table == nullptr || table->getColumnCount() <= kLevelsColumn || table->getColumnType(kLevelsColumn) != 1) return;
    loaded_ = true;
    for (int row = 0; row < table->getRowCount(); ++row) {
        const DBC::DBC_FIELD* id = table->search(row, kIdColumn);
        const char* levels = table->getString(row, kLevelsColumn);
        // A repeated id keeps the levels of its last row; a null level text gives an empty list.
        if (id != nullptr) levels_[id->toInt()] = splitLevels(levels != nullptr ? levels : "");
    }
}

std::vector<int> RecipeInfo::getRecipeConditionLevels(int recipe) {
    load();
    auto it = levels_.find(recipe);
    return it == levels_.end() ? std::vector<int>{} : it->second;
}

bool RecipeInfo::isRecipeConditionLevel(int realLevelId) {
    load();
    for (const auto& [recipe, levels] : levels_)
        if (std::find(levels.begin(), levels.end(), realLevelId) != levels.end()) return true;
    return false;
}

std::vector<int> RecipeInfo::getRecipeIds() {
    load();
    std::vector<int> ids;
    // The map iterates by key, which gives the ascending order.
    for (const auto& [recipe, levels] : levels_) ids.push_back(recipe);
    return ids;
}

}  // namespace larder
