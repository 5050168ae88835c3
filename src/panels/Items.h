#pragma once
// Everything the player owns besides stars and level results is an item,
// counted in the profile by id:
//   1, 2, 3  ticket packs (+1, +5, +30 tickets)
//   4        the unlimited ticket (play without tickets for a time)
//   5, 6     gold and diamonds
//   7, 8, 9  the pre-level boosters: add steps, same colour, energy
//   10       unlocks the special stage (a reward only, never counted)
// Rewards are written in the tables as "id:count" entries separated by
// commas ("5:100,7:1" is 100 gold and one add-step booster). Every change a
// caller makes here is a lasting one: the caller saves the profile after it.
#include <string>
#include <utility>
#include <vector>

#include "data/TableId.h"

namespace larder {

namespace items {

enum ItemId {
    kTicket1 = 1,
    kTicket5 = 2,
    kTicket30 = 3,
    kInfinitiTicket = 4,
    kGold = 5,
    kDiamond = 6,
    kAddStep = 7,
    kSameColor = 8,
    kEnergy = 9,
    kUnlockSP = 10,
};

// The result of getItemState.
enum ItemState { kAvailable = 1, kNotThisLevel = 2, kLocked = 3 };

inline constexpr int kItemTable = table::kItems;                // 1 name, 2 description
inline constexpr int kBoosterPriceTable = table::kStartPanel;   // 1 currency item id, 2 price
inline constexpr int kGoodsTable = table::kGoods;               // 1 item id, 2 count per unit, 4 diamonds per unit
inline constexpr int kSameColorColumn = 46;  // of the level table: the same-colour booster is allowed

using ItemList = std::vector<std::pair<int, int>>;  // (item id, count), in text order

// "QD_tishi_Icon_%d.png" when large, "item_icon_%d.png" otherwise.
std::string getItemImageName(int id, bool large);
// The newest normal level a booster needs (9 at 13, 8 at 21, 7 at 30); 0 for other ids.
int getItemUnlockLevel(int id);
// For the current level of the play state: locked until the newest normal
// level reaches the unlock level; not usable on tutorial levels (except the
// energy booster on level 13) nor, for the same-colour booster, on levels
// that do not allow it; available otherwise.
int getItemState(int id);
// Uses one ticket item the player owns: packs add their tickets beyond the
// maximum, the unlimited ticket starts (or extends) its time; other ids are
// only taken away. Nothing happens without one; true when one was used.
// Saves the profile.
bool useTicketItem(int id);
// "id:count" entries separated by commas. An entry that is not two decimal
// integers around a colon is skipped (there is nothing else to do with it).
ItemList parseItemDesc(const std::string& text);
// Buys `units` of a goods row with diamonds after checking the balance:
// nothing is bought or spent when the diamonds do not cover it (empty list).
// The caller saves the profile.
ItemList buyItemsByGoodsId(int goodsId, int units);
// Takes n of an item when the player has that many (true); otherwise
// nothing changes (false). The caller saves after a spend.
bool trySpend(int id, int n);
// The item table's name and description ("" without a row).
std::string getItemName(int id);
std::string getItemDescription(int id);

}  // namespace items

}  // namespace larder
