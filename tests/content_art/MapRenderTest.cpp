// The level map and its start panel drawn offscreen by the desktop backend
// from the built package, reached through the real start-up flow. The
// checks look where the layouts put things: the first level's button and
// the flag on it, the top bar, the start panel's card, stars and start
// button. The frames are written to the build folder (screens/map.png,
// screens/start_panel.png) for review and for the README.
#include <string>

#include "../support/OffscreenGameTest.h"
#include "app/SceneManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/ui/ScrollView.h"
#include "map/StageBase.h"
#include "panels/StartPanel.h"
#include "profile/UserData.h"

using namespace larder;

namespace {

class MapRenderTest : public OffscreenGameTest {
protected:
    StageBase* map() { return running<StageBase>(); }
};

bool orange(const Rgba& c) { return c.r > 200 && c.g > 80 && c.g < 200 && c.b < 110; }
bool red(const Rgba& c) { return c.r > 190 && c.g < 90 && c.b < 90; }
bool cream(const Rgba& c) { return c.r > 235 && c.g > 215 && c.b > 160; }
bool green(const Rgba& c) { return c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40; }
bool gold(const Rgba& c) { return c.r > 220 && c.g > 170 && c.b < 90; }
bool grey(const Rgba& c) { return std::abs(c.r - c.g) < 14 && std::abs(c.g - c.b) < 14 && c.r > 90 && c.r < 200; }

TEST_F(MapRenderTest, TheMapShowsItsLevelsFlagAndTopBarAndTheStartPanelItsCard) {
    // A player who has won levels 1 and 2 (three and two stars).
    *UserData::getInstance() = UserData();
    UserData* profile = UserData::getInstance();
    profile->setFirstLogin();
    profile->setLevelResult(1, false, 3, 150000);
    profile->setLevelResult(2, false, 2, 95000);
    profile->setNewestLevelId(false, 3);
    ASSERT_NO_FATAL_FAILURE(startWith(startOptions()));
    for (int i = 0; i < 64 * 10 && SceneManager::getInstance()->getCurrentSceneTag() != Cover; ++i) steps(1);
    steps(64 * 2);
    eng::EventDispatcher* d = director()->getEventDispatcher();
    d->dispatchTouch(eng::EventTouch::Code::Began, 1, {360, 640});
    d->dispatchTouch(eng::EventTouch::Code::Ended, 1, {360, 640});
    for (int i = 0; i < 64 * 10 && map() == nullptr; ++i) steps(1);
    ASSERT_NE(map(), nullptr);
    steps(64 * 2);  // the start panel of level 3 opens by itself

    // The start panel: its cream card, its three gold stars row (level 3 not
    // won: all dim, drawn grey), its green start button.
    StartPanel* panel = map()->getStartPanel();
    ASSERT_TRUE(panel->isOpen());
    frame(1);
    save("start_panel.png");
    const eng::Vec2 card = panel->getWidget("di")->getWorldPosition();
    EXPECT_GT(count(card.x - 250, card.y + 120, card.x + 250, card.y + 200, cream), 500) << "the card";
    const eng::Vec2 star = panel->getWidget("star_3_2")->getWorldPosition();
    EXPECT_GT(count(star.x - 30, star.y - 30, star.x + 30, star.y + 30, grey), 80) << "an unearned star is grey";
    const eng::Vec2 go = panel->getWidget("start")->getWorldPosition();
    EXPECT_GT(count(go.x - 120, go.y - 30, go.x + 120, go.y + 30, green), 600) << "the start button";

    // The map alone: level 1's orange button with three gold stars above
    // it, the flag on level 3, the dark frames of the top bar.
    panel->closePanel(false, {});
    steps(4);
    frame(1);
    save("map.png");
    eng::ui::Widget* one = map()->getLevelWidget(1);
    const eng::Vec2 at1 = one->getWorldPosition();
    EXPECT_GT(count(at1.x - 45, at1.y - 45, at1.x + 45, at1.y + 45, orange), 300) << "level 1's button";
    EXPECT_GT(count(at1.x - 45, at1.y + 45, at1.x + 45, at1.y + 80, gold), 60) << "its stars";
    const eng::Vec2 at3 = map()->getLevelWidget(3)->getWorldPosition();
    EXPECT_GT(count(at3.x - 20, at3.y + 50, at3.x + 60, at3.y + 160, red), 40) << "the flag on level 3";
    const eng::Vec2 bar = map()->getHomeWidget("Image_HuoBi_2")->getWorldPosition();
    const Rgba frameColour = at(bar.x + 60, bar.y);
    EXPECT_LT(frameColour.r + frameColour.g + frameColour.b, 400) << "the top bar's frame is dark";
    const eng::Vec2 at4 = map()->getLevelWidget(4)->getWorldPosition();
    EXPECT_GT(count(at4.x - 40, at4.y - 40, at4.x + 40, at4.y + 40, grey), 100) << "a closed level is grey";
}

}  // namespace
