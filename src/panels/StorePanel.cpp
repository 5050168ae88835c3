/*
 * Builds a tabbed store from one frame layout and three page layouts, and turns taps into purchase
 * calls or events for other panels. The pages are children of the frame, built once and then only
 * shown or hidden, so a tab index from 0 to 2 selects both the tab button and its page. A show
 * event leads through lazyInit and showPanel to setTab, which also refreshes the first gift bag's
 * button. No balance or stock is changed directly here: handlers check what they need, then hand
 * over to the store functions or send an event.
 */
#include "panels/StorePanel.h"

#include <cstdio>

#include "app/GameAudioPlayer.h"
#include "data/GameText.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "panels/CustomEvents.h"
#include "panels/FloatTipLabel.h"
#include "panels/Items.h"
#include "panels/StorePurchases.h"
#include "panels/TableCells.h"
#include "profile/UserData.h"
#include "util/ScalableLabel.h"

namespace larder {

namespace {
// The order is the tab number: the same index is used for pages_ and for the payload of the show
// event.
constexpr const char* kTabs[3] = {"tab_dao_ju", "tab_zhuan_shi", "tab_li_bao"};

std::string numbered(const char* format, int n) {
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// A widget that is null or of neither type is left alone, since both casts then give null; callers
// can pass a lookup result unchecked.
void setText(eng::Node* widget, const std::string& text) {
    if (auto* label = dynamic_cast<eng::ui::Text*>(widget)) label->setString(text);
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(widget)) atlas->setString(text);
}

// Accepting a null root lets lookups be chained: a missing tab or page simply gives null for
// whatever is sought inside it.
eng::ui::Widget* find(eng::Node* root, const std::string& name) {
    return root != nullptr ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr;
}
}  // namespace

StorePanel* StorePanel::create() { return eng::createAndInit<StorePanel>(); }

bool StorePanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kShowStore, [this](eng::EventCustom* e) { show(e); });
    registerEvent(events::kUpdateGiftBagPanel, [this](eng::EventCustom* e) { updateGiftBagPanelCallback(e); });
    // A layout that fails to load here does not fail init: the events are already registered, and
    // show calls lazyInit again.
    lazyInit();
    return true;
}

eng::ui::Widget* StorePanel::getWidget(const std::string& name) const { return find(layout_, name); }
eng::Node* StorePanel::getPage(int tab) const { return tab >= 0 && tab < 3 ? pages_[tab] : nullptr; }
// Pages 0 and 2 both use names such as "Image_daoju_1", so cells must be sought within their page;
// a search from layout_ covers both.
eng::ui::Widget* StorePanel::getPageWidget(int tab, const std::string& name) const { return find(getPage(tab), name); }

void StorePanel::lazyInit() {
    if (built_) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    // Set only once the frame has loaded, so a failed load can be retried. A page that fails after
    // this point stays null, because lazyInit won't run again.
    built_ = true;
    addChild(layout_);
    if (eng::ui::Widget* cha = getWidget("cha")) cha->addClickEventListener([this](eng::Ref*) { close(); });
    for (int t = 0; t < 3; ++t) {
        eng::ui::Widget* tab = getWidget(kTabs[t]);
        eng::ui::Widget* touch = find(tab, "touch");
        // A tab without a "touch" child takes the taps itself.
        if (touch == nullptr) touch = tab;
        if (touch == nullptr) continue;
        touch->setTag(t);
        touch->setTouchEnabled(true);
        touch->addClickEventListener([this, t](eng::Ref*) { tabTouchCallback(t); });
    }
    createItemStore();
    createDiamondStore();
    createGiftBagStore();
    tip_ = panels::createFloatTipLabel(getGameText(kTipText));
    if (tip_ != nullptr) addChild(tip_, 1);
}

void StorePanel::createItemStore() {
    pages_[0] = eng::ui::LayoutReader::createNodeWithVisibleSize(kItemPage);
    if (pages_[0] == nullptr) return;
    pages_[0]->setVisible(false);
    layout_->addChild(pages_[0]);
    for (int cell = 1; cell <= kItemCells; ++cell) {
        eng::ui::Widget* c = find(pages_[0], numbered("Image_daoju_%d", cell));
        if (c == nullptr) continue;
        // The button keeps the goods id, not the cell number: cell 3 sells goods 4.
        const int goods = itemCellGoods(cell);
        // Column 4 is the price that itemBuyCallback checks, so the two must stay on the same
        // column.
        setText(find(c, "jia_ge"), std::to_string(tables::cellInt(items::kGoodsTable, goods, 4)));
        setText(find(c, "yuan_jia"), std::to_string(tables::cellInt(items::kGoodsTable, goods, 3)));
        setText(find(c, "shu_liang"), "/" + std::to_string(tables::cellInt(items::kGoodsTable, goods, 2)));
        if (eng::ui::Widget* buy = find(c, "Buy")) {
            buy->setTag(goods);
            buy->addClickEventListener([this, goods](eng::Ref*) { itemBuyCallback(goods); });
        }
    }
    // The offer's cell has no number and its button is "buy" in lower case, unlike the "Buy" of
    // the numbered cells.
    if (eng::ui::Widget* offer = find(pages_[0], "Image_daoju"))
        if (eng::ui::Widget* buy = find(offer, "buy"))
            buy->addClickEventListener([this](eng::Ref*) { specialOfferCallback(); });
}

void StorePanel::createDiamondStore() {
    pages_[1] = eng::ui::LayoutReader::createNodeWithVisibleSize(kDiamondPage);
    if (pages_[1] == nullptr) return;
    pages_[1]->setVisible(false);
    layout_->addChild(pages_[1]);
    for (int pack = 1; pack <= store::kDiamondPacks; ++pack) {
        eng::ui::Widget* c = find(pages_[1], numbered("Image_ZS_%d", pack));
        if (c == nullptr) continue;
        // Whole-number division drops any remainder: a price of 600 shows as "/6", and so would
        // 650.
        setText(find(c, "jia_ge"), "/" + std::to_string(store::goodsPrice(store::diamondPackGoods(pack)) / 100));
        if (eng::ui::Widget* buy = find(c, "BUY")) {
            buy->setTag(pack);
            buy->addClickEventListener([this, pack](eng::Ref*) { diamondBuyCallback(pack); });
        }
    }
}

void StorePanel::createGiftBagStore() {
    pages_[2] = eng::ui::LayoutReader::createNodeWithVisibleSize(kGiftBagPage);
    if (pages_[2] == nullptr) return;
    pages_[2]->setVisible(false);
    layout_->addChild(pages_[2]);
    for (int cell = 1; cell <= kGiftBagCells; ++cell) {
        eng::ui::Widget* c = find(pages_[2], numbered("Image_daoju_%d", cell));
        if (c == nullptr) continue;
        if (eng::ui::Widget* buy = find(c, "Buy")) {
            buy->setTag(cell);
            buy->addClickEventListener([this, cell](eng::Ref*) { giftBagBuyCallback(cell); });
        }
    }
}

void StorePanel::show(eng::EventCustom* event) {
    lazyInit();
    if (layout_ == nullptr) return;
    // The payload picks the tab; anything outside 0 to 2 opens the items page. When the panel is
    // already open, only the tab changes.
    const int tab = events::payloadInt(event, 0);
    if (!isOpen()) showPanel(layout_, true, 1.0f, false);
    setTab(tab < 0 || tab > 2 ? 0 : tab);
}

void StorePanel::setTab(int tab) {
    // tab_ starts at -1, so the first call always gets past this and reveals a page, all of them
    // being created hidden. Closing leaves tab_ as it is, and reopening on the same tab finds its
    // page still visible.
    if (tab == tab_) return;
    tab_ = tab;
    for (int t = 0; t < 3; ++t) {
        if (eng::ui::Widget* w = getWidget(kTabs[t])) w->setBright(t == tab);
        if (pages_[t] != nullptr) pages_[t]->setVisible(t == tab);
    }
    updateGiftBagPanelCallback(nullptr);
}

void StorePanel::tabTouchCallback(int tab) {
    setTab(tab);
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
}

// The event is never read, which is why setTab and giftBagBuyCallback can pass null. "Buy" and
// "Buy_no" are shown in turn, so exactly one is visible when the cell has both.
void StorePanel::updateGiftBagPanelCallback(eng::EventCustom*) {
    eng::ui::Widget* cell = getPageWidget(2, "Image_daoju_1");
    if (cell == nullptr) return;
    const bool soldOut = !store::canBuyGiftBag(store::kGiftBagOne);
    if (eng::ui::Widget* no = find(cell, "Buy_no")) no->setVisible(soldOut);
    if (eng::ui::Widget* buy = find(cell, "Buy")) buy->setVisible(!soldOut);
}

void StorePanel::itemBuyCallback(int goods) {
    const int price = tables::cellInt(items::kGoodsTable, goods, 4);
    // A balance equal to the price is enough. The diamonds are not taken here; the goods id goes
    // on with the event.
    if (UserData::getInstance()->getItemCount(items::kDiamond) < price) {
        events::send(events::kShowNoDiamond);
    } else {
        eng::Value g(goods);
        events::send(events::kShowBuy, g);
    }
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
}

void StorePanel::specialOfferCallback() { store::buySpecialOffer(); }

void StorePanel::diamondBuyCallback(int pack) {
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    store::buyDiamondPack(pack);
}

void StorePanel::giftBagBuyCallback(int cell) {
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    // The ticket pack shares the page but is no gift bag, so cell 8 is handled and returns before
    // the bag checks. When it can't be bought, the floating tip is the only response besides the
    // sound.
    if (cell == kTicketPackCell) {
        if (!store::canBuyTicketPack()) {
            if (tip_ != nullptr) panels::playFloatTipLabel(tip_);
            return;
        }
        store::buyTicketPack();
        return;
    }
    // Asked again at the tap, since the button may have been drawn while the bag was still
    // available; the refresh then swaps it. Cells 2 to 7 skip this check and go straight to the
    // event.
    if (cell == store::kGiftBagOne && !store::canBuyGiftBag(cell)) {
        updateGiftBagPanelCallback(nullptr);
        return;  // sold out for the day
    }
    if (cell >= 1 && cell <= 7) {
        eng::Value bag(cell);
        events::send(events::kGiftBag, bag);
    }
}

void StorePanel::close() { closePanel(true, {}); }

}  // namespace larder
