#include "panels/ComingLaterPanel.h"

#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Text.h"
#include "panels/CustomEvents.h"
#include "profile/TicketRecoverManager.h"
#include "profile/UserData.h"

namespace larder {

namespace {
struct Later {
    const char* event;
    const char* text;
    bool inChain;
};
const Later kLater[] = {
    {events::kShowStore, "The store opens in a later version.", false},
    {events::kShowBag, "The bag opens in a later version.", false},
    {events::kShowMissionPanel, "Daily missions come in a later version.", false},
    {events::kShowStars, "Star rewards come in a later version.", false},
    {events::kShowSetting, "The settings come in a later version.", false},
    {events::kShowNoGold, "Not enough gold for this booster.", false},
    {events::kShowNoDiamond, "Not enough diamonds for this booster.", false},
    {events::kShowCheckin, "The daily check-in comes in a later version.", true},
    {events::kGiftBag, "Gift bags come with the store in a later version.", true},
    {events::kShowFirstLoginGiftBag, "Welcome to the kitchen! Your welcome gift comes in a later version.", true},
};
}  // namespace

ComingLaterPanel* ComingLaterPanel::create() { return eng::createAndInit<ComingLaterPanel>(); }

bool ComingLaterPanel::init() {
    if (!BasePanel::init()) return false;
    for (const Later& later : kLater) {
        const std::string event = later.event;
        const std::string text = later.text;
        const bool chain = later.inChain;
        registerEvent(event, [this, event, text, chain](eng::EventCustom*) {
            showFor(text, chain);
            lastEvent_ = event;
        });
    }
    registerEvent(events::kShowLater, [this](eng::EventCustom* e) {
        showFor(events::payloadRecord<std::string>(e, "This comes in a later version."), false);
        lastEvent_ = events::kShowLater;
    });
    // Short of tickets: say when the next one comes (the ticket shop is
    // still to come).
    registerEvent(events::kShowTicket, [this](eng::EventCustom*) {
        larder::UserData* profile = larder::UserData::getInstance();
        std::string text = "Tickets: " + std::to_string(profile->getTicket()) + "/" +
                           std::to_string(profile->getMaxTicket()) + ". A level takes 5.";
        if (!profile->isFullTicket())
            text += " Next ticket in " + larder::TicketRecoverManager::getInstance()->getLastSlotTimeLeft() + ".";
        text += " The ticket shop opens in a later version.";
        showFor(text, false);
        lastEvent_ = events::kShowTicket;
    });
    return true;
}

void ComingLaterPanel::lazyInit() {
    if (built_) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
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

void ComingLaterPanel::close() {
    const bool chain = inChain_;
    closePanel(true, [chain] {
        if (chain) events::send(events::kNextPanel);
    });
}

}  // namespace larder
