/*
 * Shows one gift bag at a time and sells it through the store functions. The event's bag id passes
 * through show(), which picks the buttons and picture, and buyCallback() then starts the purchase.
 * Its result may arrive later, even after the panel has closed or been destroyed, so it comes back
 * through self_ to onPurchase().
 */
#include "panels/GiftBagPanel.h"

#include <cstdio>

#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "panels/CustomEvents.h"
#include "panels/PackageChecks.h"
#include "panels/StorePurchases.h"
#include "panels/TableCells.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
eng::ui::Widget* find(eng::Node* root, const std::string& name) {
    // A null root gives null, so a lookup inside a widget that was not found needs no check of its
    // own.
    return root != nullptr ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr;
}
void showIf(eng::Node* n, bool v) {
    if (n != nullptr) n->setVisible(v);
}
}  // namespace

GiftBagPanel* GiftBagPanel::create(std::function<void(int)> removeGiftBag) {
    return eng::createAndInit<GiftBagPanel>(std::move(removeGiftBag));
}

GiftBagPanel::~GiftBagPanel() {
    // Clears the pointer for a completion that has locked it at this moment; later ones find the
    // weak pointer expired. self_ is empty if init() failed early.
    if (self_) *self_ = nullptr;
}

bool GiftBagPanel::init(std::function<void(int)> removeGiftBag) {
    if (!BasePanel::init()) return false;
    removeGiftBag_ = std::move(removeGiftBag);
    self_ = std::make_shared<GiftBagPanel*>(this);
    registerEvent(events::kGiftBag, [this](eng::EventCustom* e) { show(e); });
    lazyInit();
    return true;
}

eng::ui::Widget* GiftBagPanel::getWidget(const std::string& name) const { return find(layout_, name); }

void GiftBagPanel::lazyInit() {
    if (built_) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    built_ = true;
    addChild(layout_);
    for (const char* name : {"X_a", "X_b"})
        if (eng::ui::Widget* x = getWidget(name)) x->addClickEventListener([this](eng::Ref*) { close(true); });
    for (const char* name : {"Buy_a", "Buy_b"})
        if (eng::ui::Widget* b = getWidget(name)) b->addClickEventListener([this](eng::Ref*) { buyCallback(); });
    SpineDataCache* cache = SpineDataCache::getInstance();
    if (eng::ui::Widget* spot = getWidget("di_guang"))
        if (eng::SkeletonAnimation* glow = cache->createAnimationWithBinary("Libao.skel", "Libao.atlas", 1.0f)) {
            glow->setAnimation(0, "diguang", true);
            spot->addChild(glow);
        }
    if (eng::SkeletonAnimation* sparkle = cache->createAnimationWithBinary("Libao.skel", "Libao.atlas", 1.0f)) {
        sparkle->setAnimation(0, "bulingbuling", true);
        if (eng::ui::Widget* box = getWidget("Box")) {
            // The position is in the coordinates of Box's parent, so the sparkle is added to that
            // same parent.
            sparkle->setPosition(box->getPosition());
            if (box->getParent() != nullptr) box->getParent()->addChild(sparkle, 5);
        } else {
            layout_->addChild(sparkle, 5);
        }
    }
}

void GiftBagPanel::show(eng::EventCustom* event) {
    const int bag = events::payloadInt(event, 0);
    // An event without a value reads as bag 0 and stops here, before the state of the bag shown
    // last is touched.
    if (bag < 1 || !tables::hasRow(kGiftBagTable, bag)) return;
    lazyInit();
    if (layout_ == nullptr) return;
    bag_ = bag;
    bought_ = false;
    const int goods = store::giftBagGoods(bag);
    white_ = isWhitePackage(goods);
    showIf(getWidget("X_a"), white_);
    showIf(getWidget("Buy_a"), white_);
    showIf(getWidget("X_b"), !white_);
    showIf(getWidget("Buy_b"), !white_);
    if (white_) {
        char price[32];
        // goodsPrice counts in hundredths: 600 becomes "6.0/".
        std::snprintf(price, sizeof price, "%.1f/", store::goodsPrice(goods) / 100.0);
        if (auto* a = dynamic_cast<eng::ui::TextAtlas*>(find(getWidget("Buy_a"), "jia_ge"))) a->setString(price);
    }
    if (auto* box = dynamic_cast<eng::ui::ImageView*>(getWidget("Box"))) {
        // The picture's name comes from column 2 for a white package and column 3 otherwise.
        box->loadTexture(tables::cellText(kGiftBagTable, bag, white_ ? 2 : 3));
        box->ignoreContentAdaptWithSize(true);
    }
    showPanel(layout_, true, 1.0f, false);
}

void GiftBagPanel::buyCallback() {
    if (!isOpen() || bag_ == 0) return;
    // The completion needs the bag that was bought, while bag_ may name another one by the time it
    // runs.
    const int bag = bag_;
    std::weak_ptr<GiftBagPanel*> self = self_;
    const bool started = store::buyGiftBag(bag, [self, bag](bool ok) {
        // The purchase granted already; a panel still there follows it.
        if (auto p = self.lock())
            if (*p != nullptr) (*p)->onPurchase(bag, ok);
    });
    // A purchase that did not start closes the panel only if the bag can no longer be bought;
    // otherwise it stays open for another try.
    if (!started && !store::canBuyGiftBag(bag)) close(true);  // sold out for the day
}

void GiftBagPanel::onPurchase(int bag, bool success) {
    if (!success) return;
    // The icon goes for the bag that was bought, even if the panel is closed or now shows another;
    // only a matching bag closes the panel.
    if (removeGiftBag_) removeGiftBag_(bag);
    if (bag == bag_) {
        bought_ = true;
        if (isOpen()) close(false);
    }
}

void GiftBagPanel::close(bool chained) {
    closePanel(true, [chained] {
        if (chained) events::send(events::kNextPanel);
    });
}

}  // namespace larder
