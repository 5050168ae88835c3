#include "panels/StatementPanel.h"

#include "app/GameAudioPlayer.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Widget.h"

namespace larder {

StatementPanel* StatementPanel::create() { return eng::createAndInit<StatementPanel>(); }

bool StatementPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(kShowEvent, [this](eng::EventCustom* e) { show(e); });
    return true;
}

void StatementPanel::lazyInit() {
    if (built_) return;
    // The layout lives in the archive, which a first start mounts only after
    // copying it out: until then the panel stays hidden when asked (showPanel
    // does nothing without content) and tries again on the next request.
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    built_ = true;
    addChild(layout_);
    for (const char* name : {"cha", "gou_mai"})
        if (eng::ui::Widget* button = eng::ui::Helper::seekWidgetByName(layout_, name))
            button->addClickEventListener([this](eng::Ref*) {
                GameAudioPlayer::getInstance()->playSFX(kButtonSound);
                closePanel(true, {});
            });
}

void StatementPanel::show(eng::EventCustom*) {
    lazyInit();
    showPanel(layout_, true, 1.0f, false);
}

}  // namespace larder
