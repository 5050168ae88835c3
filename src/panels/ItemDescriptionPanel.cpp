/*
 * Shows a speech bubble for one item and lets ticket items be used from it. An event record or a
 * direct call reaches showFor, which fills the texts first, sizes the bubble around them and then
 * places bubble and arrow. The id kept in item_ is what the use button acts on later. Using an
 * item goes through the items functions, and the rest of the interface learns of it by events.
 */
#include "panels/ItemDescriptionPanel.h"

#include <algorithm>

#include "app/GameAudioPlayer.h"
#include "engine/core/EventListener.h"
#include "engine/core/Director.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/Widget.h"
#include "panels/CustomEvents.h"
#include "panels/Items.h"
#include "panels/PanelWidgets.h"
#include "profile/UserData.h"

namespace larder {

namespace {
// Relies on the four ticket ids being consecutive, 1 to 4.
bool isTicketItem(int id) { return id >= items::kTicket1 && id <= items::kInfinitiTicket; }
// The size as drawn with the node's own scale. A missing node counts as zero, so it takes no room
// in the sums below.
eng::Size sizeOf(const eng::Node* n) {
    if (n == nullptr) return {0, 0};
    const eng::Size s = n->getContentSize();
    return {s.width * n->getScaleX(), s.height * n->getScaleY()};
}
}  // namespace

ItemDescriptionPanel* ItemDescriptionPanel::create() { return eng::createAndInit<ItemDescriptionPanel>(); }

bool ItemDescriptionPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kItemDesc, [this](eng::EventCustom* e) { show(e); });
    return true;
}

void ItemDescriptionPanel::lazyInit() {
    if (layout_ != nullptr) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    addChild(layout_);
    onClick(getWidget("base"), [this] { closePanel(true, {}); });
    onClick(getWidget("shi_yong"), [this] { useCallback(); });
}

eng::ui::Widget* ItemDescriptionPanel::getWidget(const std::string& name) const { return findWidget(layout_, name); }

void ItemDescriptionPanel::show(eng::EventCustom* event) {
    const events::ItemDescData data = events::payloadRecord<events::ItemDescData>(event);
    showFor(data.itemId, {data.x, data.y});
}

void ItemDescriptionPanel::showFor(int id, eng::Vec2 target) {
    lazyInit();
    if (layout_ == nullptr || id <= 0) return;
    item_ = id;
    setWidgetText(getWidget("ming_zi"), items::getItemName(id));
    setWidgetText(getWidget("gong_neng"), items::getItemDescription(id));
    const bool usable = isTicketItem(id);
    if (eng::ui::Widget* use = getWidget("shi_yong")) use->setVisible(usable);
    // Must follow the two text changes, since it measures the widgets with their new contents.
    layoutBubble(usable);
    // The layout is window sized and centred: once open, its points are the
    // world's, so the bubble stands over the target as given.
    eng::ui::Widget* bubble = getWidget("di");
    eng::ui::Widget* arrow = getWidget("jian_tou");
    if (bubble != nullptr) {
        const float width = sizeOf(bubble).width;
        const float winWidth = eng::Director::getInstance()->getWinSize().width;
        const float arrowHeight = sizeOf(arrow).height;
        // Keeps the bubble inside the window: 200 wide in a window of 640, its centre stays within
        // 100..540. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp requires, when the bubble is wider than the window.
        const float x = std::clamp(target.x, width / 2, std::max(width / 2, winWidth - width / 2));
        // Anchored at its bottom centre, the bubble rises from the target with the arrow's height
        // left between them.
        bubble->setAnchorPoint({0.5f, 0});
        bubble->setPosition(x, target.y + arrowHeight);
        if (arrow != nullptr) {
            arrow->setAnchorPoint({0.5f, 1});
            // Measured from the bubble's left edge, so the arrow still points at the target after
            // clamping: target 600, centre 540 and width 200 give 600 - 440 = 160.
            arrow->setPosition(target.x - (x - width / 2), 0);
        }
    }
    showPanel(layout_, true, 1.0f, false);
}

void ItemDescriptionPanel::layoutBubble(bool withButton) {
    eng::ui::Widget* bubble = getWidget("di");
    if (bubble == nullptr) return;
    eng::ui::Widget* name = getWidget("ming_zi");
    eng::ui::Widget* text = getWidget("gong_neng");
    eng::ui::Widget* use = getWidget("shi_yong");
    const eng::Size n = sizeOf(name), t = sizeOf(text), b = withButton ? sizeOf(use) : eng::Size{0, 0};
    const float width = std::max({n.width, t.width, b.width}) + 2 * kPadding;
    // With a name 30 high, a text of 60 and a button of 50 this is 24 + 30 + 12 + 60 + 12 + 50 +
    // 24 = 212.
    const float height = kPadding + n.height + kGap + t.height + (withButton ? kGap + b.height : 0) + kPadding;
    // Nine-slice drawing stretches the picture without distorting its corners, and the image must
    // stop adapting to its texture's size for the size set below to hold.
    if (auto* image = dynamic_cast<eng::ui::ImageView*>(bubble)) {
        image->setScale9Enabled(true);
        image->ignoreContentAdaptWithSize(false);
    }
    bubble->setContentSize({width, height});
    // Runs downwards from the top padding, while the button is placed upwards from the bottom one;
    // the height above makes the two meet with one gap between.
    float y = height - kPadding;
    if (name != nullptr) {
        name->setPosition(width / 2, y - n.height / 2);
        y -= n.height + kGap;
    }
    if (text != nullptr) text->setPosition(width / 2, y - t.height / 2);
    if (use != nullptr && withButton) use->setPosition(width / 2, kPadding + b.height / 2);
}

void ItemDescriptionPanel::useCallback() {
    if (!isOpen() || !isTicketItem(item_)) return;
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    UserData* profile = UserData::getInstance();
    // Returns with the bubble still open and the item not taken.
    if (profile->isFullTicket() && item_ != items::kInfinitiTicket) {
        events::send(events::kShowFullTicketTip);
        return;
    }
    closePanel(false, {});
    // False when the player owns none of the item; no animation or bag refresh is then sent.
    if (!items::useTicketItem(item_)) return;
    events::UseItemAnimData fly{item_, nullptr};
    events::sendRecord(events::kShowUseItemAnim, fly);
    events::send(events::kUpdateBag);
}

}  // namespace larder
