// The panels the map hosts for the rest of the game: the rewards it is
// given, the ticket shop, the bag, the levels to replay for stars, the
// settings, the unlimited ticket's tip, the picture panel and the spinner
// that stands while a payment is on its way.
#include "map/StageBase.h"

#include "panels/BagPanel.h"
#include "panels/CastPanel.h"
#include "panels/InfinitiTicketTipPanel.h"
#include "panels/MoreLevelPanel.h"
#include "panels/RewardPanel.h"
#include "panels/SettingPanel.h"
#include "panels/TicketPanel.h"
#include "panels/WaitMessagePanel.h"

namespace larder {

namespace {
template <class P>
P* addPanel(StageBase* map, P* panel, int z) {
    if (panel != nullptr) map->addChild(panel, z);
    return panel;
}
}  // namespace

void StageBase::createOtherPanels() {
    settingPanel_ = addPanel(this, SettingPanel::create(), kSettingPanelZ);
    ticketPanel_ = addPanel(this, TicketPanel::create(), kTicketPanelZ);
    bagPanel_ = addPanel(this, BagPanel::create(), kBagPanelZ);
    moreLevelPanel_ = addPanel(this, MoreLevelPanel::create(), kMoreLevelPanelZ);
    castPanel_ = addPanel(this, CastPanel::create(), kCastPanelZ);
    rewardPanel_ = addPanel(this, RewardPanel::create(), kRewardPanelZ);
    waitPanel_ = addPanel(this, WaitMessagePanel::create(), kWaitPanelZ);
    infinitiTipPanel_ = addPanel(this, InfinitiTicketTipPanel::create(), kInfinitiTipPanelZ);
}

}  // namespace larder
