/*
 * Holds the rules for owned items: when a booster may be used, what using a ticket item does, and
 * how goods are paid for. Names, goods and level permissions are read from the data tables, while
 * counts live in the user profile. Changes to counts go through the profile's addItem and decItem.
 * Using a ticket item saves by itself, whereas spending and buying leave that to the caller.
 */
#include "panels/Items.h"

#include <charconv>

#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/ItemImage.h"
#include "profile/Missions.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "profile/TicketRecoverManager.h"
#include "profile/UserData.h"

namespace larder {

namespace items {

namespace {

// Reads a cell as text only after checking the table, the row, the column's range and its type; a
// failed check gives "", so callers can build a std::string from the result directly.
const char* tableString(int table, int key, int column) {
    const DBC* t = DBCManage::getInstance()->getDataBase(table);
    const DBC::DBC_FIELD* row = t != nullptr ? t->search(key) : nullptr;
    if (row == nullptr || column >= t->getColumnCount() || t->getColumnType(column) != 1) return "";
    const char* s = row[column].toString();
    return s != nullptr ? s : "";
}

// The whole text must be consumed: "12" passes, while "12a", " 12", "+12" and a number too large
// for int fail.
bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::string getItemImageName(int id, bool large) { return itemImageName(id, large); }

int getItemUnlockLevel(int id) {
    switch (id) {
        case kEnergy: return 13;
        case kSameColor: return 21;
        case kAddStep: return 30;
        default: return 0;
    }
}

int getItemState(int id) {
    GameData* play = GameData::getInstance();
    // Comes first, so a locked booster reports locked on tutorial levels too. Ids without an
    // unlock level compare against 0.
    if (larder::UserData::getInstance()->getNewestLevelId(false) < getItemUnlockLevel(id)) return kLocked;
    if (play->isGuideLevel()) return id == kEnergy && !play->spMode && play->currentLevelId == 13 ? kAvailable
                                                                                                  : kNotThisLevel;
    if (id == kSameColor) {
        const DBC* table = DBCManage::getInstance()->getDataBase(GameData::kLevelTable);
        const DBC::DBC_FIELD* row = table != nullptr ? table->search(play->getRealLevelId()) : nullptr;
        // The column count is checked before the cell is read; a missing table, row or column
        // counts as not allowed.
        const bool allowed = row != nullptr && table->getColumnCount() > kSameColorColumn &&
                             row[kSameColorColumn].toInt() != 0;
        return allowed ? kAvailable : kNotThisLevel;
    }
    return kAvailable;
}

bool useTicketItem(int id) {
    larder::UserData* profile = larder::UserData::getInstance();
    // Checked before anything is granted, so the decrement below has an item to take.
    if (profile->getItemCount(id) <= 0) return false;
    auto* tickets = larder::TicketRecoverManager::getInstance();
    switch (id) {
        // The new total is passed, not the gain: 3 tickets and a +5 pack make change(8).
        case kTicket1: tickets->change(profile->getTicket() + 1); break;
        case kTicket5: tickets->change(profile->getTicket() + 5); break;
        case kTicket30: tickets->change(profile->getTicket() + 30); break;
        case kInfinitiTicket: tickets->startInfiniti(); break;
        default: break;
    }
    profile->decItem(id, 1);
    missions::missionAdvance(missions::kTicketItemUsed);
    // Comes after both the grant and the removal, so one save holds the two together.
    larder::SaveManager::getInstance()->save();
    larder::Statistics::getInstance()->onUse(id);
    return true;
}

ItemList parseItemDesc(const std::string& text) {
    ItemList out;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        // Without a comma the position is npos and substr takes the rest. "5:100,7:1" gives
        // "5:100", then "7:1", then an empty rest that ends the loop.
        const std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t colon = entry.find(':');
        int id = 0, count = 0;
        if (colon == std::string_view::npos || !parseInt(entry.substr(0, colon), id) ||
            !parseInt(entry.substr(colon + 1), count))
            continue;
        out.emplace_back(id, count);
    }
    return out;
}

bool trySpend(int id, int n) { return larder::UserData::getInstance()->decItem(id, n); }

ItemList buyItemsByGoodsId(int goodsId, int units) {
    const DBC* goods = DBCManage::getInstance()->getDataBase(kGoodsTable);
    const DBC::DBC_FIELD* row = goods != nullptr ? goods->search(goodsId) : nullptr;
    // Five columns are needed because column 4 is read below.
    if (row == nullptr || units < 1 || goods->getColumnCount() < 5) return {};
    const int item = row[1].toInt();
    // Two units of a row with count 3 and price 10 give 6 items for 20 diamonds.
    const int count = units * row[2].toInt();
    const int price = units * row[4].toInt();
    // Payment comes first; a refused one leaves before the items are added.
    if (!trySpend(kDiamond, price)) return {};
    larder::UserData::getInstance()->addItem(item, count);
    larder::Statistics::getInstance()->onPurchase(item, count, static_cast<double>(price));
    return {{item, count}};
}

std::string getItemName(int id) { return tableString(kItemTable, id, 1); }
std::string getItemDescription(int id) { return tableString(kItemTable, id, 2); }

}  // namespace items

}  // namespace larder
