/*
 * Runs the two shortage cards, which differ only in layout, opening event and store tab. Each
 * concrete panel hands those three to the shared init, which listens for the event. The card is
 * built on the first event and reused; its buy button closes it and requests the store at the
 * stored tab.
 */
#include "panels/ShortOfCurrencyPanel.h"

#include "app/GameAudioPlayer.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Helper.h"
#include "panels/CustomEvents.h"

namespace larder {

bool ShortOfCurrencyPanel::init(const char* layout, const char* showEvent, int storeTab) {
    if (!BasePanel::init()) return false;
    // Only the pointer is kept, so the string must outlive the panel; both callers pass a
    // constexpr literal.
    layoutName_ = layout;
    storeTab_ = storeTab;
    registerEvent(showEvent, [this](eng::EventCustom*) { show(); });
    return true;
}

void ShortOfCurrencyPanel::lazyInit() {
    if (built_) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(layoutName_);
    if (layout_ == nullptr) return;
    // Set only after a successful load, so a failed one is tried again at the next show.
    built_ = true;
    addChild(layout_);
    if (eng::ui::Widget* cha = eng::ui::Helper::seekWidgetByName(layout_, "cha"))
        cha->addClickEventListener([this](eng::Ref*) { closePanel(true, {}); });
    if (eng::ui::Widget* buy = eng::ui::Helper::seekWidgetByName(layout_, "gou_mai"))
        buy->addClickEventListener([this](eng::Ref*) {
            GameAudioPlayer::getInstance()->playSFX(kTapSound);
            closePanel(false, {});
            eng::Value tab(storeTab_);
            events::send(events::kShowStore, tab);
        });
}

void ShortOfCurrencyPanel::show() {
    lazyInit();
    if (layout_ != nullptr) showPanel(layout_, true, 1.0f, false);
}

NoDiamondPanel* NoDiamondPanel::create() { return eng::createAndInit<NoDiamondPanel>(); }
bool NoDiamondPanel::init() { return ShortOfCurrencyPanel::init(kLayout, events::kShowNoDiamond, 1); }

NoGoldPanel* NoGoldPanel::create() { return eng::createAndInit<NoGoldPanel>(); }
bool NoGoldPanel::init() { return ShortOfCurrencyPanel::init(kLayout, events::kShowNoGold, 0); }

}  // namespace larder
