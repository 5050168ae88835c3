/*
 * Shows the items the player owns in a fixed set of cells and passes a tap on to the item
 * description. init only registers the events and adds the description; the layout is built at the
 * first show and kept. updateUI refills all cells from the profile, and each cell's tag carries
 * its item id from there to itemCallback, with 0 meaning empty.
 */
#include "panels/BagPanel.h"

#include <string>

#include "app/GameAudioPlayer.h"
#include "engine/core/EventListener.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/Widget.h"
#include "panels/CustomEvents.h"
#include "panels/ItemDescriptionPanel.h"
#include "panels/Items.h"
#include "panels/PanelWidgets.h"
#include "profile/UserData.h"

namespace larder {

namespace {
constexpr int kDescriptionZ = 1;
}

BagPanel* BagPanel::create() { return eng::createAndInit<BagPanel>(); }

bool BagPanel::init() {
    if (!BasePanel::init()) return false;
    // Registered before any layout exists, so the bag can be opened by the event alone.
    registerEvent(events::kShowBag, [this](eng::EventCustom* e) { show(e); });
    registerEvent(events::kUpdateBag, [this](eng::EventCustom*) { updateUI(); });
    // The description stands above the bag, from the bag's creation on.
    description_ = ItemDescriptionPanel::create();
    if (description_ != nullptr) addChild(description_, kDescriptionZ);
    return true;
}

void BagPanel::lazyInit() {
    // Every show comes through here, so a second call must not build another layout or add the
    // click handlers again.
    if (layout_ != nullptr) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    addChild(layout_);
    for (int k = 0; k < kCells; ++k) {
        cells_[k] = findWidget(layout_, "bag_" + std::to_string(k + 1));
        // A local copy for the handler, which is bound to this cell and not to the loop's counter.
        eng::ui::Widget* cell = cells_[k];
        onClick(cell, [this, cell] { itemCallback(cell); });
    }
    onClick(findWidget(layout_, "cha"), [this] {
        GameAudioPlayer::getInstance()->playSFX(kButtonSound);
        closePanel(true, {});
    });
}

eng::ui::Widget* BagPanel::getCell(int k) const { return k >= 0 && k < kCells ? cells_[k] : nullptr; }

void BagPanel::show(eng::EventCustom*) {
    lazyInit();
    if (layout_ == nullptr) return;
    showPanel(layout_, true, 1.0f, false);
    updateUI();
}

void BagPanel::updateUI() {
    // An update before the first opening has nothing to fill; show calls this again once the
    // layout is there.
    if (layout_ == nullptr) return;
    UserData* profile = UserData::getInstance();
    int k = 0;
    for (int id : kItems) {
        const int count = profile->getItemCount(id);
        // Owned items close up without gaps: with counts 0, 3 and 2, the second item takes the
        // first cell and the third the next. Items beyond the last cell are left out.
        if (count <= 0 || k >= kCells) continue;
        eng::ui::Widget* cell = cells_[k++];
        if (cell == nullptr) continue;
        cell->setTag(id);
        cell->setTouchEnabled(true);
        if (auto* icon = dynamic_cast<eng::ui::ImageView*>(findWidget(cell, "icon"))) {
            icon->loadTexture(items::getItemImageName(id, false));
            icon->setVisible(true);
        }
        if (eng::ui::Widget* label = findWidget(cell, "shu_liang")) {
            setWidgetText(label, std::to_string(count));
            label->setVisible(true);
        }
    }
    // k goes on from the last filled cell, so cells whose items were used up lose their old id,
    // picture and count.
    for (; k < kCells; ++k) {
        eng::ui::Widget* cell = cells_[k];
        if (cell == nullptr) continue;
        cell->setTag(0);
        cell->setTouchEnabled(false);
        if (eng::ui::Widget* icon = findWidget(cell, "icon")) icon->setVisible(false);
        if (eng::ui::Widget* label = findWidget(cell, "shu_liang")) label->setVisible(false);
    }
}

void BagPanel::itemCallback(eng::ui::Widget* cell) {
    // Empty cells have tag 0 and stop here, as do taps that arrive while the bag is not open.
    if (cell == nullptr || cell->getTag() <= 0 || !isOpen()) return;
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    const eng::Vec2 at = cell->getWorldPosition();
    // The top centre of the cell, in the world (its scale counts).
    const float half = cell->getContentSize().height * cell->getScaleY() / 2;
    // The offset is half the height as scaled: a cell 100 high at scale 0.8 puts the point 40
    // above its position.
    events::ItemDescData data{cell->getTag(), at.x, at.y + half};
    events::sendRecord(events::kItemDesc, data);
}

}  // namespace larder
