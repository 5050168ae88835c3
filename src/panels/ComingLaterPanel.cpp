/*
 * Shows one reusable dialog with a given text, loading its layout on the first showing. The event
 * listener, showText and direct callers all meet in showFor, which records the text and the chain
 * flag that close() reads later.
 */
#include "panels/ComingLaterPanel.h"

#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Text.h"
#include "data/GameText.h"
#include "panels/CustomEvents.h"

namespace larder {

ComingLaterPanel* ComingLaterPanel::create() { return eng::createAndInit<ComingLaterPanel>(); }

bool ComingLaterPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kShowLater, [this](eng::EventCustom* e) {
        showFor(events::payloadRecord<std::string>(e, getGameText(kOtherText)), false);
        // Set after showFor, which clears lastEvent_; the other way round the event name would be
        // lost.
        lastEvent_ = events::kShowLater;
    });
    return true;
}

void ComingLaterPanel::lazyInit() {
    if (built_) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    // built_ stays false when the layout fails to load, so the next showing tries again.
    if (layout_ == nullptr) return;
    built_ = true;
    addChild(layout_);
    if (eng::ui::Widget* ok = eng::ui::Helper::seekWidgetByName(layout_, "hao"))
        ok->addClickEventListener([this](eng::Ref*) { close(); });
}

void ComingLaterPanel::showFor(const std::string& text, bool inChain) {
    lazyInit();
    text_ = text;
    inChain_ = inChain;
    lastEvent_.clear();
    ++shows_;
    if (layout_ != nullptr)
        if (auto* label = dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(layout_, "wen_zi")))
            label->setString(text);
    showPanel(layout_, true, 1.0f, false);
}

void ComingLaterPanel::showText(int id, bool inChain) { showFor(getGameText(id), inChain); }

void ComingLaterPanel::close() {
    // Copied by value, so the callback keeps this showing's flag even if showFor changes inChain_
    // before it runs.
    const bool chain = inChain_;
    closePanel(true, [chain] {
        if (chain) events::send(events::kNextPanel);
    });
}

}  // namespace larder
