/*
 * Asks whether to leave the game, with a layout loaded on the first show and kept for later ones.
 * The event leads to show(), and the two buttons lead either to quit() or to a plain close without
 * a follow-up.
 */
#include "panels/ExitPanel.h"

#include "app/GameAudioPlayer.h"
#include "hostapi/HostCalls.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Helper.h"

namespace larder {

ExitPanel* ExitPanel::create() { return eng::createAndInit<ExitPanel>(); }

bool ExitPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(kShowEvent, [this](eng::EventCustom*) { show(); });
    return true;
}

void ExitPanel::lazyInit() {
    if (built_) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    // A failed load leaves built_ false, so the next show() tries again.
    if (layout_ == nullptr) return;
    built_ = true;
    addChild(layout_);
    if (eng::ui::Widget* yes = eng::ui::Helper::seekWidgetByName(layout_, "tui_chu"))
        yes->addClickEventListener([this](eng::Ref*) { quit(); });
    if (eng::ui::Widget* no = eng::ui::Helper::seekWidgetByName(layout_, "ji_xu"))
        no->addClickEventListener([this](eng::Ref*) { closePanel(true, {}); });
}

void ExitPanel::show() {
    lazyInit();
    showPanel(layout_, true, 1.0f, false);
}

void ExitPanel::quit() {
    GameAudioPlayer::getInstance()->playSFX(31);
    // The panel is closed before the host is asked to exit.
    closePanel(false, {});
    larder::host::exit();
}

}  // namespace larder
