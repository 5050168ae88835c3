// The map's panels drawn offscreen by the desktop backend from the built
// package, reached through the real start-up flow: the reward card with its
// nine cells out and its get button, the bag with its items, and the ticket
// panel. The checks look where the layouts put things. The frames are
// written to the build folder (screens/reward.png, screens/bag.png,
// screens/tickets.png) for review and for the README.
#include <algorithm>
#include <string>

#include "../support/OffscreenGameTest.h"
#include "app/SceneManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/ui/Helper.h"
#include "map/StageBase.h"
#include "panels/BagPanel.h"
#include "panels/CustomEvents.h"
#include "panels/Items.h"
#include "panels/RewardPanel.h"
#include "panels/StartPanel.h"
#include "panels/TicketPanel.h"
#include "profile/UserData.h"

using namespace larder;

namespace {

class PanelsRenderTest : public OffscreenGameTest {
protected:
    StageBase* map() { return running<StageBase>(); }
    static bool settled(const eng::Node* n) {
        return n != nullptr && n->getScale() == 1.0f && n->getNumberOfRunningActions() == 0;
    }
    eng::Vec2 where(eng::Node* root, const char* name) {
        eng::Node* n = eng::ui::Helper::seekWidgetByName(root, name);
        EXPECT_NE(n, nullptr) << name;
        return n != nullptr ? n->getWorldPosition() : eng::Vec2{};
    }
};

bool cream(const Rgba& c) { return c.r > 235 && c.g > 215 && c.b > 160; }
bool green(const Rgba& c) { return c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40; }

TEST_F(PanelsRenderTest, TheRewardCardTheBagAndTheTicketPanelShowTheirCardsAndButtons) {
    *UserData::getInstance() = UserData();
    UserData* profile = UserData::getInstance();
    profile->setFirstLogin();
    profile->setLevelResult(1, false, 3, 150000);
    profile->setNewestLevelId(false, 2);
    for (int id : {items::kTicket5, items::kInfinitiTicket, items::kAddStep, items::kEnergy}) profile->setItem(id, 3);
    ASSERT_NO_FATAL_FAILURE(startWith(startOptions()));
    stepUntil([] { return SceneManager::getInstance()->getCurrentSceneTag() == Cover; }, 64 * 10);
    steps(64 * 2);
    eng::EventDispatcher* d = director()->getEventDispatcher();
    d->dispatchTouch(eng::EventTouch::Code::Began, 1, {360, 640});
    d->dispatchTouch(eng::EventTouch::Code::Ended, 1, {360, 640});
    ASSERT_TRUE(stepUntil([&] { return map() != nullptr; }, 64 * 10));
    steps(64 * 2);
    map()->getStartPanel()->closePanel(false, {});

    // The reward card: ten rewards, the first nine out, the get button.
    events::RewardList rewards;
    for (int i = 0; i < 10; ++i) rewards.push_back({1 + i % 9, 5 + i});
    events::sendRecord(events::kShowReward, rewards);
    RewardPanel* reward = map()->getRewardPanel();
    eng::Node* get = eng::ui::Helper::seekWidgetByName(reward->getLayout(), "ling_qu");
    ASSERT_TRUE(stepUntil([&] { return get->isVisible() && settled(get); }, 64 * 5));
    frame(1);
    save("reward.png");
    const eng::Vec2 button = get->getWorldPosition();
    EXPECT_GT(count(button.x - 110, button.y - 30, button.x + 110, button.y + 30, green), 500) << "the get button";
    for (int k = 0; k < RewardPanel::kCells; ++k) {
        const eng::Vec2 cell = reward->getCell(k)->getWorldPosition();
        EXPECT_GT(count(cell.x - 70, cell.y - 70, cell.x + 70, cell.y + 70, cream), 300) << "cell " << k;
    }
    reward->closePanel(false, {});

    // The bag: its card with the four kinds the player owns.
    events::send(events::kShowBag);
    BagPanel* bag = map()->getBagPanel();
    ASSERT_TRUE(stepUntil([&] { return settled(bag->getLayout()); }, 64 * 2));
    frame(1);
    save("bag.png");
    const eng::Vec2 card = where(bag->getLayout(), "di");
    EXPECT_GT(count(card.x - 280, card.y + 300, card.x + 280, card.y + 380, cream), 500) << "the bag's card";
    const eng::Vec2 first = bag->getCell(0)->getWorldPosition();
    const eng::Vec2 empty = bag->getCell(8)->getWorldPosition();
    const auto coloured = [](const Rgba& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 90; };
    EXPECT_GT(count(first.x - 50, first.y - 50, first.x + 50, first.y + 50, coloured), 100) << "an item in its cell";
    EXPECT_LT(count(empty.x - 40, empty.y - 40, empty.x + 40, empty.y + 40, coloured), 20) << "an empty cell";
    bag->closePanel(false, {});

    // The ticket panel.
    events::send(events::kShowTicket);
    TicketPanel* tickets = map()->getTicketPanel();
    ASSERT_TRUE(stepUntil([&] { return settled(tickets->getLayout()); }, 64 * 2));
    frame(1);
    save("tickets.png");
    const eng::Vec2 ticketCard = where(tickets->getLayout(), "di");
    EXPECT_GT(count(ticketCard.x - 280, ticketCard.y + 250, ticketCard.x + 280, ticketCard.y + 330, cream), 500)
        << "the ticket card";
    const eng::Vec2 play = where(tickets->getLayout(), "ji_xu_you_xi");
    EXPECT_GT(count(play.x - 100, play.y - 30, play.x + 100, play.y + 30, green), 300) << "play on: tickets enough";
}

}  // namespace
