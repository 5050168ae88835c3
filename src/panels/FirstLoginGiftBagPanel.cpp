/*
 * Offers the welcome present and grants it on the confirm button. The event opens the panel
 * through show(), and the button calls takePresent(), whose result decides whether the reward card
 * or the next panel follows. The profile's first-login state, not the panel, keeps the present
 * from being granted twice.
 */
#include "panels/FirstLoginGiftBagPanel.h"

#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Helper.h"
#include "panels/CustomEvents.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "profile/UserData.h"

namespace larder {

FirstLoginGiftBagPanel* FirstLoginGiftBagPanel::create() { return eng::createAndInit<FirstLoginGiftBagPanel>(); }

bool FirstLoginGiftBagPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kShowFirstLoginGiftBag, [this](eng::EventCustom*) { show(); });
    return true;
}

bool FirstLoginGiftBagPanel::takePresent() {
    UserData* profile = UserData::getInstance();
    if (!profile->isFirstLogin()) return false;
    // Items and the end of the first visit are both set before the single save, so the saved file
    // never holds one without the other.
    for (const auto& [item, count] : present()) profile->addItem(item, count);
    profile->setFirstLogin();
    SaveManager::getInstance()->save();
    Statistics::getInstance()->onEvent("loginGiftBag");
    return true;
}

void FirstLoginGiftBagPanel::lazyInit() {
    if (built_) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    built_ = true;
    addChild(layout_);
    if (eng::ui::Widget* ok = eng::ui::Helper::seekWidgetByName(layout_, "que_ding"))
        ok->addClickEventListener([this](eng::Ref*) {
            // Ignores taps while the panel is not open; a second tap would find the present taken
            // and send the chain on early.
            if (!isOpen()) return;
            if (takePresent()) {
                // The reward card shows the present and moves the map's
                // chain on when it is collected.
                events::RewardList r = present();
                // A local can be the payload because the dispatch is synchronous and ends before r
                // goes out of scope.
                events::sendRecord(events::kShowReward, r);
                closePanel(true, nullptr);
                return;
            }
            // Nothing to show (already taken): the chain goes on at once.
            closePanel(true, [] { events::send(events::kNextPanel); });
        });
}

void FirstLoginGiftBagPanel::show() {
    lazyInit();
    if (layout_ != nullptr) showPanel(layout_, true, 1.0f, false);
}

}  // namespace larder
