/*
 * Starts the real-money purchases and applies what was paid for. After checks of its own, where it
 * has any, a buy function gives pay() one callback that changes the profile and one that reports
 * the outcome. pay() raises the waiting message and asks Payment; a matching success runs the
 * first callback and saves, then the message closes and the second runs. The daily counts live in
 * UserData and are reset only when read, so they must be read through the BoughtToday functions.
 */
#include "panels/StorePurchases.h"

#include <optional>

#include "data/TableId.h"
#include "panels/CustomEvents.h"
#include "panels/PayTable.h"
#include "panels/Payment.h"
#include "panels/TableCells.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "profile/UserData.h"

namespace larder {

namespace store {

namespace {

constexpr int kDiamondColumn = 3;
// Indexed by pack - 1, so pack 4 reads entry 3 and is paid as goods 14.
constexpr int kPackGoods[kDiamondPacks] = {1, 2, 3, 14, 15};

void grant(const items::ItemList& contents) {
    UserData* profile = UserData::getInstance();
    for (const auto& [item, count] : contents) profile->addItem(item, count);
}

// Asks the host for `goods` with the waiting message up; `onSuccess`
// grants (before the save), `after` follows every outcome.
bool pay(int goods, std::function<void()> onSuccess, std::function<void(bool)> after) {
    // One purchase at a time: a tap while one is paying asks nothing.
    if (Payment::getInstance()->isPaying()) return false;
    events::send(events::kShowWaitMessage);
    // The callbacks move into the completion because pay() may have returned by the time it runs.
    const bool started = Payment::getInstance()->doPay(
        goods, [goods, onSuccess = std::move(onSuccess), after = std::move(after)](int answered, bool success) {
            // The answer is for this purchase's goods; anything else grants nothing.
            const bool ok = success && answered == goods;
            if (ok) {
                // The grant must come before the save, or the file would miss items already paid
                // for.
                onSuccess();
                SaveManager::getInstance()->save();
            }
            events::send(events::kCloseWaitMessage);
            if (after) after(ok);
        });
    // WaitMessagePanel counts shows, so a request that never started needs its own close or the
    // spinner would stay up.
    if (!started) events::send(events::kCloseWaitMessage);
    return started;
}

void reward(items::ItemList list) {
    events::RewardList r = std::move(list);
    events::sendRecord(events::kShowReward, r);
}

}  // namespace

int diamondPackGoods(int pack) { return pack >= 1 && pack <= kDiamondPacks ? kPackGoods[pack - 1] : 0; }

int diamondPackDiamonds(int pack) { return tables::cellInt(table::kDiamondStore, pack, kDiamondColumn, 0); }

int giftBagGoods(int bag) { return bag + kGiftBagGoodsOffset; }

items::ItemList specialOfferContents() { return {{items::kTicket30, 2}, {items::kGold, 100000}}; }

items::ItemList giftBagContents(int bag) {
    const std::optional<PayGoods> g = PayTable::find(giftBagGoods(bag));
    return g ? items::parseItemDesc(g->contents) : items::ItemList{};
}

int goodsPrice(int goods) {
    const std::optional<PayGoods> g = PayTable::find(goods);
    return g ? g->price : 0;
}

// Compares for inequality, so any change of play day starts a fresh count. It saves only on that
// change: a stored day 4 with count 3, read on day 5, becomes day 5 with count 0, and further
// reads that day write nothing.
int giftBagOneBoughtToday() {
    UserData* profile = UserData::getInstance();
    const int day = profile->getPlayDay();
    if (profile->giftBagPaymentInfo_.day != day) {
        profile->giftBagPaymentInfo_.day = day;
        profile->giftBagPaymentInfo_.count = 0;
        SaveManager::getInstance()->save();
    }
    return profile->giftBagPaymentInfo_.count;
}

int ticketPacksBoughtToday() {
    UserData* profile = UserData::getInstance();
    const int day = profile->getPlayDay();
    if (profile->buyEnergyLastDay_ != day) {
        profile->buyEnergyLastDay_ = day;
        profile->buyEnergyCount_ = 0;
        SaveManager::getInstance()->save();
    }
    return profile->buyEnergyCount_;
}

// Other bags skip the count altogether; for bag 1, counts 0 to 2 pass and 3 refuses.
bool canBuyGiftBag(int bag) { return bag != kGiftBagOne || giftBagOneBoughtToday() < kGiftBagOneDailyLimit; }

bool canBuyTicketPack() { return ticketPacksBoughtToday() < kTicketPackDailyLimit; }

bool buyDiamondPack(int pack, Done done) {
    const int goods = diamondPackGoods(pack);
    const int diamonds = diamondPackDiamonds(pack);
    // Nothing to ask for or nothing to grant: refused before any money is requested, and `done` is
    // not called.
    if (goods == 0 || diamonds <= 0) return false;
    return pay(
        goods, [diamonds] { UserData::getInstance()->addItem(items::kDiamond, diamonds); },
        [diamonds, done = std::move(done)](bool ok) {
            if (ok) {
                events::send(events::kUpdateDiamond);
                reward({{items::kDiamond, diamonds}});
            }
            if (done) done(ok);
        });
}

bool buySpecialOffer(Done done) {
    const items::ItemList contents = specialOfferContents();
    return pay(
        kSpecialOfferGoods, [contents] { grant(contents); },
        [contents, done = std::move(done)](bool ok) {
            if (ok) reward(contents);
            if (done) done(ok);
        });
}

bool buyTicketPack(Done done) {
    if (!canBuyTicketPack()) return false;
    return pay(
        kTicketPackGoods,
        [] {
            UserData* profile = UserData::getInstance();
            profile->addItem(items::kTicket1, 1);
            ticketPacksBoughtToday();  // a new day may have begun while paying
            // Raised after the reset above: 4 packs yesterday and one finishing today leave 1,
            // where raising first would lose the new purchase at the reset.
            ++profile->buyEnergyCount_;
        },
        [done = std::move(done)](bool ok) {
            if (ok) reward({{items::kTicket1, 1}});
            if (done) done(ok);
        });
}

bool buyGiftBag(int bag, Done done) {
    // Gift bag 1 is sold three times a day: asked before paying, wherever
    // the purchase starts (the store's cell or the bag's own icon).
    if (!canBuyGiftBag(bag)) return false;
    const items::ItemList contents = giftBagContents(bag);
    if (contents.empty()) return false;
    return pay(
        giftBagGoods(bag),
        [bag, contents] {
            UserData* profile = UserData::getInstance();
            if (bag == kGiftBagOne) {
                // Counted on the day the purchase completes. A paid bag is
                // always granted, even if the day's limit filled meanwhile.
                giftBagOneBoughtToday();
                ++profile->giftBagPaymentInfo_.count;
            }
            grant(contents);
            // Removed inside the grant, so the save in pay() stores the items and the bag's
            // removal together.
            profile->removeGiftBag(bag);
        },
        [contents, done = std::move(done)](bool ok) {
            if (ok) {
                reward(contents);
                events::send(events::kUpdateGiftBagPanel);
            }
            if (done) done(ok);
        });
}

}  // namespace store

}  // namespace larder
