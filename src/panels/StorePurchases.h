#pragma once
// What the store and the gift bags sell for real money, and what each
// purchase grants: the five diamond packs, the item store's special offer,
// the ticket pack of the gift bag page and the gift bags. Every purchase
// goes through `Payment` (one at a time), shows the waiting message while
// the host is asked, grants only on success and only in its completion,
// saves with the grant, and always closes the waiting message. A
// completion holds copies of what it grants: the panel that started it may
// be closed, or gone, by the time the host answers.
#include <functional>

#include "panels/Items.h"

namespace larder {

namespace store {

inline constexpr int kDiamondPacks = 5;
inline constexpr int kTicketPackGoods = 5;
inline constexpr int kSpecialOfferGoods = 6;
inline constexpr int kGiftBagGoodsOffset = 6;  // gift bag g is paid as goods g + 6
inline constexpr int kGiftBagOne = 1;
inline constexpr int kGiftBagOneDailyLimit = 3;
inline constexpr int kTicketPackDailyLimit = 10;

// The pay table's goods of a diamond pack (1, 2, 3, 14, 15); 0 for others.
int diamondPackGoods(int pack);
// Diamonds a pack grants (diamond table, column 3); 0 without a row.
int diamondPackDiamonds(int pack);
int giftBagGoods(int bag);
// What the special offer grants.
items::ItemList specialOfferContents();
// A gift bag's contents (the pay table's column 5).
items::ItemList giftBagContents(int bag);
// Its price in hundredths (0 without a row).
int goodsPrice(int goods);

// Gift bag 1's purchases and the ticket packs bought on the current play
// day; a new play day starts both again at 0 (saved).
int giftBagOneBoughtToday();
int ticketPacksBoughtToday();
// Whether a purchase may start now (the daily limits).
bool canBuyGiftBag(int bag);
bool canBuyTicketPack();

// Each starts a purchase and returns whether one started (false while
// another is paying or a daily limit is reached: nothing is asked then).
// `done` hears the outcome after the grant; it may be empty.
using Done = std::function<void(bool success)>;
bool buyDiamondPack(int pack, Done done = {});
bool buySpecialOffer(Done done = {});
bool buyTicketPack(Done done = {});
bool buyGiftBag(int bag, Done done = {});

}  // namespace store

}  // namespace larder
