// The check-in, missions and store panels drawn offscreen by the desktop
// backend over the level map, reached through the real start-up flow and
// the map's own events. The checks look where the layouts put things; the
// frames go to the build folder (screens/checkin.png, missions.png,
// store.png) for review and for the README.
#include "../support/OffscreenGameTest.h"
#include "app/SceneManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/Helper.h"
#include "map/StageBase.h"
#include "panels/CheckInPanel.h"
#include "panels/CustomEvents.h"
#include "panels/MissionPanel.h"
#include "panels/StartPanel.h"
#include "panels/StorePanel.h"
#include "profile/UserData.h"

using namespace larder;

namespace {

class RewardsRenderTest : public OffscreenGameTest {
protected:
    StageBase* map() { return running<StageBase>(); }
    template <class T>
    T* panel() {
        for (eng::Node* child : map()->getChildren())
            if (auto* p = dynamic_cast<T*>(child)) return p;
        return nullptr;
    }
};

bool cream(const Rgba& c) { return c.r > 235 && c.g > 215 && c.b > 160; }
bool orange(const Rgba& c) { return c.r > 200 && c.g > 110 && c.g < 200 && c.b < 110; }
bool green(const Rgba& c) { return c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40; }
bool pale(const Rgba& c) { return std::abs(c.r - c.g) < 14 && std::abs(c.g - c.b) < 14 && c.r > 150 && c.r < 225; }

TEST_F(RewardsRenderTest, TheCheckInMissionsAndStorePanelsDrawTheirCardsOverTheMap) {
    *UserData::getInstance() = UserData();
    UserData* profile = UserData::getInstance();
    profile->setFirstLogin();
    profile->setFirstCheckin();
    profile->setLevelResult(1, false, 3, 150000);
    profile->setLevelResult(2, false, 2, 95000);
    profile->setNewestLevelId(false, 3);
    profile->setCheckinDay(4);
    startWith(startOptions());
    for (int i = 0; i < 64 * 10 && SceneManager::getInstance()->getCurrentSceneTag() != Cover; ++i) steps(1);
    steps(64 * 2);
    eng::EventDispatcher* d = director()->getEventDispatcher();
    d->dispatchTouch(eng::EventTouch::Code::Began, 1, {360, 640});
    d->dispatchTouch(eng::EventTouch::Code::Ended, 1, {360, 640});
    for (int i = 0; i < 64 * 10 && map() == nullptr; ++i) steps(1);
    ASSERT_NE(map(), nullptr);
    steps(64 * 2);
    if (StartPanel* start = map()->getStartPanel()) start->closePanel(false, {});
    steps(4);

    // The check-in board: days 1 to 3 passed (pale), day 4 today (orange).
    events::send(events::kShowCheckin);
    steps(32);
    auto* checkin = panel<CheckInPanel>();
    ASSERT_NE(checkin, nullptr);
    ASSERT_TRUE(checkin->isOpen());
    frame(1);
    save("checkin.png");
    const eng::Vec2 today = checkin->getDayButton(4)->getWorldPosition();
    EXPECT_GT(count(today.x - 35, today.y - 35, today.x + 35, today.y + 35, orange), 200) << "today's way point";
    const eng::Vec2 later = checkin->getDayButton(10)->getWorldPosition();
    EXPECT_GT(count(later.x - 35, later.y - 35, later.x + 35, later.y + 35, pale), 200) << "a later day is grey";
    checkin->closePanel(false, {});
    steps(4);

    // Missions: the rows and a green claim button on the complete one. The
    // progress belongs to today's play day, or the panel starts the day afresh.
    profile->missionCompleteList_ = {1, 1, 0, 0, 0, 0, 0, 1, 0};
    profile->missionLastDay_ = profile->getPlayDay();
    events::send(events::kShowMissionPanel);
    steps(32);
    auto* missions = panel<MissionPanel>();
    ASSERT_NE(missions, nullptr);
    ASSERT_TRUE(missions->isOpen());
    frame(1);
    save("missions.png");
    eng::ui::Widget* claim = eng::ui::Helper::seekWidgetByName(missions->getRow(0), "ling_qu");
    ASSERT_NE(claim, nullptr);
    const eng::Vec2 c = claim->getWorldPosition();
    EXPECT_GT(count(c.x - 60, c.y - 20, c.x + 60, c.y + 20, green), 150) << "the claim button of a complete mission";
    missions->closePanel(false, {});
    steps(4);

    // The store on its item page: six cells on the cream card.
    eng::Value tab(0);
    events::send(events::kShowStore, tab);
    steps(32);
    auto* store = panel<StorePanel>();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->isOpen());
    frame(1);
    save("store.png");
    const eng::Vec2 cell = store->getPageWidget(0, "Image_daoju_1")->getWorldPosition();
    EXPECT_GT(count(cell.x - 80, cell.y - 110, cell.x + 80, cell.y + 110, cream), 400) << "a store cell";
    eng::ui::Widget* buy = eng::ui::Helper::seekWidgetByName(store->getPageWidget(0, "Image_daoju_1"), "Buy");
    const eng::Vec2 b = buy->getWorldPosition();
    EXPECT_GT(count(b.x - 60, b.y - 20, b.x + 60, b.y + 20, green), 150) << "its buy button";
}

}  // namespace
