/*
 * Builds a one-label tip when it is first shown and opens or closes it on two events. Building
 * also publishes the item picture's position to GameData, so that value is set from the first
 * showing onwards.
 */
#include "panels/InfinitiTicketTipPanel.h"

#include "data/GameData.h"
#include "data/GameText.h"
#include "engine/core/EventListener.h"
#include "engine/media/Label.h"
#include "engine/media/layout/LayoutReader.h"
#include "panels/CustomEvents.h"
#include "panels/PanelWidgets.h"

namespace larder {

InfinitiTicketTipPanel* InfinitiTicketTipPanel::create() { return eng::createAndInit<InfinitiTicketTipPanel>(); }

bool InfinitiTicketTipPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kShowInfinitiTicketTip, [this](eng::EventCustom* e) { show(e); });
    registerEvent(events::kCloseInfinitiTicketTip, [this](eng::EventCustom* e) { close(e); });
    return true;
}

void InfinitiTicketTipPanel::lazyInit() {
    // A second call keeps the existing layout; after a failed load the member is still null, so
    // the next showing tries again.
    if (layout_ != nullptr) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    addChild(layout_);
    if (eng::Node* holder = findNode(layout_, "shuo_ming")) {
        if (eng::Label* label = eng::Label::createWithTTF(getGameText(kText), "mnjyh.ttf", 32)) {
            label->setTextColor(eng::Color4B(238, 164, 122, 255));
            // The label is a child of the holder, so half the holder's size puts it in the middle
            // in the holder's own space.
            const eng::Size size = holder->getContentSize();
            label->setPosition(size.width / 2, size.height / 2);
            holder->addChild(label);
        }
    }
    // Where the check-in's hint points: the layout stands centred on the
    // window at its full size once open, so its points are the world's.
    GameData::getInstance()->tipPosition = getItemPosition();
}

eng::Vec2 InfinitiTicketTipPanel::getItemPosition() const {
    eng::Node* item = layout_ != nullptr ? findNode(layout_, "wu_ping_wei_zhi") : nullptr;
    // The origin also stands for a layout that lacks the picture node.
    if (item == nullptr || item->getParent() == nullptr) return {0, 0};
    return item->getWorldPosition();
}

void InfinitiTicketTipPanel::show(eng::EventCustom*) {
    lazyInit();
    if (layout_ == nullptr) return;
    showPanel(layout_, true, 1.0f, false);
}

void InfinitiTicketTipPanel::close(eng::EventCustom*) { closePanel(true, {}); }

}  // namespace larder
