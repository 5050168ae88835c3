/*
 * Shows the player's tickets and turns taps into using, refilling or buying them. The handlers set
 * up in init() drive it: the show event builds the layout on first use, and later events redraw it
 * through updateUI() or ticketTick(). A slot tap uses an item from the bag or, with none left,
 * goes on to buyTicket(). While the host is asked, `paying_` blocks the close buttons and slot
 * taps; `alive_` lets the payment's completion tell whether the panel still exists.
 */
#include "panels/TicketPanel.h"

#include <memory>
#include <string>

#include "app/GameAudioPlayer.h"
#include "engine/core/Actions.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/Widget.h"
#include "panels/CustomEvents.h"
#include "panels/Items.h"
#include "panels/PanelWidgets.h"
#include "panels/Payment.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "profile/TicketRecoverManager.h"
#include "profile/UserData.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
// In slot order from 0, while the layout's widget names count from 1.
const int kSlotItems[TicketPanel::kSlots] = {items::kTicket1, items::kTicket5, items::kTicket30,
                                             items::kInfinitiTicket};
std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
}  // namespace

TicketPanel* TicketPanel::create() { return eng::createAndInit<TicketPanel>(); }

// The completion of a pending payment holds its own share of this flag, so it can still read it
// after the panel is gone.
TicketPanel::~TicketPanel() { *alive_ = false; }

bool TicketPanel::init() {
    if (!BasePanel::init()) return false;
    // The handlers may fire before the layout exists; updateUI() and ticketTick() return at once
    // then.
    registerEvent(events::kShowTicket, [this](eng::EventCustom* e) { show(e); });
    for (const char* name : {events::kTicketChange, events::kUpdateUI, events::kUpdateItems})
        registerEvent(name, [this](eng::EventCustom* e) { updateUI(e); });
    registerEvent(events::kTicketTick, [this](eng::EventCustom* e) { ticketTick(e); });
    return true;
}

void TicketPanel::lazyInit() {
    if (layout_ != nullptr) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    addChild(layout_);
    onClick(findWidget(layout_, "cha"), [this] {
        if (paying_) return;  // the host is paying: the answer is shown here
        GameAudioPlayer::getInstance()->playSFX(kButtonSound);
        closePanel(true, {});
    });
    onClick(findWidget(layout_, "ji_xu_you_xi"), [this] {
        if (paying_) return;
        GameAudioPlayer::getInstance()->playSFX(kButtonSound);
        closePanel(true, {});
    });
    onClick(findWidget(layout_, "bu_man_an_niu"), [this] { buyFullTicketCallback(); });
    for (int k = 1; k <= kSlots; ++k)
        onClick(findWidget(layout_, numbered("Button_pao_", k)), [this, k] { useTicketCallback(k - 1); });
}

void TicketPanel::show(eng::EventCustom*) {
    lazyInit();
    if (layout_ == nullptr || isOpen()) return;
    updateUI();
    showPanel(layout_, true, 1.0f, false);
}

// With 2 tickets of 5 the price is 3 * 3 = 9 diamonds; a count above the maximum is clamped to 0
// instead of giving a negative price.
int TicketPanel::needDiamondBuyFullTicket() const {
    const UserData* p = UserData::getInstance();
    return std::max(0, p->getMaxTicket() - p->getTicket()) * kDiamondsPerTicket;
}

void TicketPanel::updateUI(eng::EventCustom*) {
    if (layout_ == nullptr) return;
    UserData* p = UserData::getInstance();
    const bool unlimited = p->isUseInfinitiTicket();
    const bool full = p->isFullTicket();
    if (eng::Node* n = findWidget(layout_, "ti_li_shu")) n->setVisible(!unlimited);
    setWidgetText(findWidget(layout_, "ti_li_shu"), std::to_string(p->getTicket()) + "/" + std::to_string(p->getMaxTicket()));
    if (eng::Node* n = findWidget(layout_, "wu_xian")) n->setVisible(unlimited);
    if (eng::Node* n = findWidget(layout_, "yi_man")) n->setVisible(full);
    if (eng::Node* n = findNode(layout_, "shi_jian_ti_shi")) n->setVisible(!full);
    ticketTick();
    // The refill and continue buttons exclude each other: refill at 4 tickets, continue at 5.
    const bool few = p->getTicket() < kRefillBelow;
    if (eng::Node* n = findWidget(layout_, "bu_man_an_niu")) n->setVisible(few);
    setWidgetText(findWidget(layout_, "bu_man_zuan_shi_shu"), std::to_string(needDiamondBuyFullTicket()));
    if (eng::Node* n = findWidget(layout_, "ji_xu_you_xi")) n->setVisible(!few);
    for (int k = 1; k <= kSlots; ++k) {
        const int count = p->getItemCount(kSlotItems[k - 1]);
        eng::Node* badge = findWidget(layout_, numbered("Image_Ti_Shi_", k));
        if (badge == nullptr) continue;
        badge->setVisible(count > 0);
        // Searched inside the badge, because the same name is used for every slot's count.
        setWidgetText(findWidget(badge, "shu_liang"), std::to_string(count));
    }
}

void TicketPanel::ticketTick(eng::EventCustom*) {
    if (layout_ == nullptr) return;
    setWidgetText(findWidget(layout_, "shi_jian"), TicketRecoverManager::getInstance()->getAllRecoverTime());
}

void TicketPanel::buyFullTicketCallback() {
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    UserData* p = UserData::getInstance();
    // Worked out anew at the tap, so tickets recovered since the last redraw are not charged for.
    const int price = needDiamondBuyFullTicket();
    if (p->getItemCount(items::kDiamond) < price) {
        events::send(events::kShowNoDiamond);
        return;
    }
    if (p->isFullTicket() || price == 0) return;
    // Tickets are given only once the diamonds are taken, and the save follows both so the file
    // holds the whole exchange.
    if (!p->decItem(items::kDiamond, price)) return;
    p->setTicket(p->getMaxTicket(), false);
    SaveManager::getInstance()->save();
    TicketRecoverManager::getInstance()->change(p->getMaxTicket());
    events::send(events::kTicketChange);
    // `price` dates from before the refill; asking again here would give 0.
    Statistics::getInstance()->onPurchase("full_ticket", 1, price);
}

void TicketPanel::useTicketCallback(int slot) {
    if (slot < 0 || slot >= kSlots || paying_) return;
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    UserData* p = UserData::getInstance();
    const int item = kSlotItems[slot];
    // With none in the bag the tap leads to buying. An owned item is used if there is room for
    // tickets, or if it is the unlimited one; otherwise it is kept and a tip shows.
    if (p->getItemCount(item) <= 0) {
        buyTicket(slot);
    } else if (!p->isFullTicket() || item == items::kInfinitiTicket) {
        if (items::useTicketItem(item)) showUseItemAnimation(slot);
    } else {
        events::send(events::kShowFullTicketTip);
    }
}

void TicketPanel::buyTicket(int slot) {
    if (slot != 0) {
        // Slots 1 to 3 are sent as 2 to 4.
        eng::Value goods(slot + 1);
        events::send(events::kShowBuy, goods);
        return;
    }
    if (paying_) return;
    // Set before asking, so a completion that runs inside doPay() can already clear it.
    paying_ = true;
    events::send(events::kShowWaitMessage);
    const bool asked = Payment::getInstance()->doPay(kTicketPackGoods, [this, alive = alive_](int goods, bool ok) {
        // `this` may be dangling here, so the member is touched only behind the flag.
        if (*alive) paying_ = false;
        if (ok) {
            // Granted whether or not the panel is still there: it was paid.
            Payment::grantContents(goods);
            events::RewardList reward{{items::kTicket1, 1}};
            events::sendRecord(events::kShowReward, reward);
            // Reaches updateUI() through the event, which needs no live panel.
            events::send(events::kUpdateItems);
        }
        events::send(events::kCloseWaitMessage);
    });
    if (!asked) {
        paying_ = false;
        events::send(events::kCloseWaitMessage);
    }
}

void TicketPanel::showUseItemAnimation(int slot) {
    eng::Node* picture = findWidget(layout_, numbered("item_", slot + 1));
    eng::Node* icon = findWidget(layout_, "jing_li_tu_biao");
    auto* source = dynamic_cast<eng::ui::ImageView*>(picture);
    // Without a picture to fly, the redraw that normally ends the animation is sent at once.
    if (source == nullptr || icon == nullptr) {
        events::send(events::kTicketChange);
        return;
    }
    auto* copy = eng::ui::ImageView::create(source->getTextureFile(), source->getTextureResType());
    if (copy == nullptr) {
        events::send(events::kTicketChange);
        return;
    }
    addChild(copy, 5);
    copy->setPosition(picture->getWorldPosition());
    const eng::Vec2 target = icon->getWorldPosition();
    // The copy flies for 0.6 seconds, triggers the flash and the redraw on landing, then removes
    // itself; `target` is captured by value because this function has returned by then.
    copy->runAction(eng::Sequence::create(
        eng::MoveTo::create(kUseSeconds, target), eng::CallFunc::create([this, target] {
            GameAudioPlayer::getInstance()->playSFX(kUseSound);
            if (eng::SkeletonAnimation* flash =
                    SpineDataCache::getInstance()->createAnimationWithBinary("jiajingli.skel", "jiajingli.atlas", 1.0f)) {
                flash->setPosition(target);
                flash->setAnimation(0, "jiajingli", false);
                addChild(flash, 6);
                flash->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::RemoveSelf::create()));
            }
            events::send(events::kTicketChange);
        }),
        eng::RemoveSelf::create()));
}

}  // namespace larder
