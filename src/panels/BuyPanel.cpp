/*
 * Runs the purchase dialog for one row of the goods table: an event supplies the row, the buttons
 * change the quantity, and a purchase is saved, announced by events and followed by the close.
 * goods_ and quantity_ are the state of the dialog; price, item and count per unit are read from
 * the table again when needed. show() therefore sets both before it asks for a price, and each tap
 * on the quantity buttons ends in updateUI(), which redraws from them.
 */
#include "panels/BuyPanel.h"

#include <cstdio>

#include "app/GameAudioPlayer.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "panels/CustomEvents.h"
#include "panels/Items.h"
#include "panels/TableCells.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder {

namespace {
constexpr const char* kFont = "mnjyh.ttf";
constexpr int kTitleTag = 0x7171e, kDescTag = 0xde5c;

// Takes either kind of text widget; a null pointer or a widget of another kind fails both casts
// and is skipped, so callers can pass a lookup straight in.
void setText(eng::Node* widget, const std::string& text) {
    if (auto* label = dynamic_cast<eng::ui::Text*>(widget)) label->setString(text);
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(widget)) atlas->setString(text);
}

// A label of its own inside `holder` (made on first use).
eng::ui::Text* labelIn(eng::Node* holder, int tag, float size, const eng::Color4B& colour) {
    if (holder == nullptr) return nullptr;
    // Size and colour count only when the label is made; later calls find it by its tag and return
    // it as it stands.
    if (auto* t = dynamic_cast<eng::ui::Text*>(holder->getChildByTag(tag))) return t;
    eng::ui::Text* t = eng::ui::Text::create("", kFont, size);
    if (t == nullptr) return nullptr;
    t->setTextColor(colour);
    t->setTag(tag);
    holder->addChild(t);
    return t;
}

// A balance equal to the price is enough: 30 diamonds against a price of 30 are not short.
bool isDiamondShort(int price) { return UserData::getInstance()->getItemCount(items::kDiamond) < price; }
}  // namespace

BuyPanel* BuyPanel::create() { return eng::createAndInit<BuyPanel>(); }

bool BuyPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kShowBuy, [this](eng::EventCustom* e) { show(e); });
    // Opening the store drops this panel at once, without animation or sound; closePanel ignores
    // the call while the panel is hidden.
    registerEvent(events::kShowStore, [this](eng::EventCustom*) { close(false); });
    return true;
}

eng::ui::Widget* BuyPanel::getWidget(const std::string& name) const {
    return layout_ != nullptr ? eng::ui::Helper::seekWidgetByName(layout_, name) : nullptr;
}

void BuyPanel::lazyInit() {
    if (built_) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    // Set only after the layout has loaded, so a failed load is tried again at the next show.
    built_ = true;
    addChild(layout_);
    auto click = [this](const char* name, std::function<void()> fn) {
        // fn is captured by value because the parameter is gone by the time a tap comes.
        if (eng::ui::Widget* w = getWidget(name)) w->addClickEventListener([fn](eng::Ref*) { fn(); });
    };
    click("cha", [this] { close(true); });
    click("gou_mai", [this] { buyCallback(); });
    click("Jia", [this] { addCallback(); });
    click("Jian", [this] { decCallback(); });
}

// The second value is the one checked against the balance; the first is only displayed.
std::pair<int, int> BuyPanel::getGoodsPrice() const {
    return {tables::cellInt(items::kGoodsTable, goods_, 3), tables::cellInt(items::kGoodsTable, goods_, 4)};
}

int BuyPanel::getItemType() const { return tables::cellInt(items::kGoodsTable, goods_, 1); }
int BuyPanel::getCountPerUnit() const { return tables::cellInt(items::kGoodsTable, goods_, 2, 1); }

void BuyPanel::show(eng::EventCustom* event) {
    const int goods = events::payloadInt(event, 0);
    if (!tables::hasRow(items::kGoodsTable, goods)) return;
    goods_ = goods;
    quantity_ = 1;
    // The price of one unit is enough here, since the quantity was just reset to 1. If even that
    // is too much, the no-diamond event goes out instead of this panel opening.
    if (isDiamondShort(getGoodsPrice().second)) {
        events::send(events::kShowNoDiamond);
        return;
    }
    lazyInit();
    if (layout_ == nullptr) return;
    showPanel(layout_, false, 1.0f, false);
    updateUI();
}

void BuyPanel::addCallback() {
    // At the limit of 10 a tap still sounds and redraws but changes nothing; decCallback stops at
    // 1 in the same way.
    if (quantity_ < kMaxQuantity) ++quantity_;
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    updateUI();
}

void BuyPanel::decCallback() {
    if (quantity_ > 1) --quantity_;
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    updateUI();
}

void BuyPanel::updateUI() {
    const auto [list, price] = getGoodsPrice();
    const int item = getItemType();
    const int per = getCountPerUnit();
    setText(getWidget("shu_liang"), std::to_string(quantity_));
    // Quantity 3 with a list price of 50 and a price of 40 shows 150 here and 120 below.
    setText(getWidget("yuan_jia"), std::to_string(quantity_ * list));
    setText(getWidget("zuan_shi_shu"), std::to_string(quantity_ * price));
    if (auto* icon = dynamic_cast<eng::ui::ImageView*>(getWidget("icon"))) {
        icon->loadTexture(items::getItemImageName(item, false));
        icon->ignoreContentAdaptWithSize(true);
    }
    // The title is a format of the count per unit; a single unit shows the name.
    std::string title = tables::cellText(items::kItemTable, item, 3);
    // With 3 per unit, "%d keys" becomes "3 keys". Only the first marker is replaced, and a text
    // without one is shown unchanged.
    if (per > 1 && title.find("%d") != std::string::npos) {
        const std::size_t at = title.find("%d");
        title = title.substr(0, at) + std::to_string(per) + title.substr(at + 2);
    } else if (per <= 1) {
        title = items::getItemName(item);
    }
    if (eng::ui::Text* t = labelIn(getWidget("title"), kTitleTag, 32, eng::Color4B(255, 255, 255, 255)))
        t->setString(title);
    if (eng::ui::Text* d = labelIn(getWidget("desc"), kDescTag, 24, eng::Color4B(230, 195, 155, 255)))
        d->setString(items::getItemDescription(item));
    if (eng::ui::Widget* x3 = getWidget("x3")) {
        x3->setVisible(per > 1);
        for (eng::Node* child : x3->getChildren()) setText(child, "x" + std::to_string(per));
    }
}

void BuyPanel::buyCallback() {
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    // show() tested a single unit only, so the full amount is tested here: at a price of 40,
    // quantity 3 needs 120.
    const int cost = quantity_ * getGoodsPrice().second;
    if (isDiamondShort(cost)) {
        events::send(events::kShowNoDiamond);
        return;
    }
    events::RewardList bought = items::buyItemsByGoodsId(goods_, quantity_);
    // With nothing bought there is nothing to save or announce, and the panel stays open.
    if (bought.empty()) return;
    // save() is called before the events go out, so listeners react to a purchase already handed
    // to the save.
    SaveManager::getInstance()->save();
    events::send(events::kUpdateDiamond);
    events::send(events::kUpdateItems);
    events::sendRecord(events::kShowReward, bought);
    close(true);
}

void BuyPanel::close(bool animated) { closePanel(animated, {}); }

}  // namespace larder
