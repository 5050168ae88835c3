// The game screen's calls on a board without layouts (tools, bots, fixture
// levels): they record their call, change nothing they cannot show, and the
// bare controller still has a working pause button.
#include "../ControllerTestSupport.h"

#include "engine/core/EventListener.h"
#include "engine/media/ui/Widget.h"

namespace board_test {
namespace {

class BareScreenTest : public ControllerFixture {};

TEST_F(BareScreenTest, ABoardWithoutLayoutsTakesEveryScreenCall) {
    // One move: a board without any is shuffled at the start.
    ASSERT_NE(makeBoard(colours(with(pattern(), {{4, 4}, {6, 4}, {7, 4}}, '1'))), nullptr);
    EXPECT_TRUE(board->events().has(larder::BoardEventKind::InitUI));
    EXPECT_TRUE(board->events().has(larder::BoardEventKind::ShowGameTarget));
    EXPECT_TRUE(board->uiState().goals.empty());
    EXPECT_TRUE(board->uiState().stars.empty());
    EXPECT_EQ(board->uiState().scoreRing, nullptr);
    board->updateRoundLabel(3, true);
    board->updateRoundLabel(0, false);
    board->getRule()->addScore(500);
    board->updateScoreLabel();
    board->updateTargetNumber(larder::CollectBlue);
    board->showCloudAnimation(0);
    board->shakeCloudAnimation(2);
    board->showScore(T::Ordinary, 2, 60, {1, 1});
    board->showBubble(MapLocation{1, 1});
    board->setScoreLayerZOrder(1);
    board->updateUI();
    step(20);
    EXPECT_EQ(board->events().countIf(larder::BoardEventKind::UpdateRoundLabel, [](const larder::BoardEvent& e) { return e.value == 3 && e.value2 == 1; }), 1);
    EXPECT_EQ(board->events().countIf(larder::BoardEventKind::UpdateRoundLabel, [](const larder::BoardEvent& e) { return e.value == 0 && e.value2 == 0; }), 1);
    EXPECT_TRUE(board->events().countIf(larder::BoardEventKind::ShowScore, [](const larder::BoardEvent& e) { return e.value == 1 && e.value2 == 2 && e.value3 == 60 && e.cell == MapLocation{1, 1}; }) > 0);
    EXPECT_TRUE(board->events().countAt(larder::BoardEventKind::ShowBubble, {1, 1}) > 0);
    EXPECT_FALSE(board->events().has(larder::BoardEventKind::AddDish));
    // Nothing to fly to: no bubbles were made.
    for (auto* pool : board->uiState().bubblePools) EXPECT_TRUE(!pool || pool->getUsedNodes().empty());
    const eng::Vec2 top = board->convertToWorldSpace({board->getContentSize().width / 2, board->getContentSize().height});
    EXPECT_EQ(board->getTargetPosition(larder::CollectBlue), top);
}

TEST_F(BareScreenTest, TheBareControllerStillPausesThroughItsButton) {
    ASSERT_NE(makeController(pattern()), nullptr);
    EXPECT_EQ(ctl->getBaseLayer()->getName(), "BaseLayer.csb");
    auto* button = dynamic_cast<eng::ui::Widget*>(ctl->getBaseLayer()->getChildByName("zan_ting"));
    ASSERT_NE(button, nullptr);
    int pauses = 0;
    auto* listener = eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "ev_show_pause", [&](eng::EventCustom*) { ++pauses; });
    ASSERT_TRUE(board->canPause());
    // A button without a picture has no area to touch; its click is what
    // the pause key sends too.
    button->setContentSize({90, 90});
    button->setPosition({675, 1240});
    const eng::Vec2 p = button->convertToWorldSpace({45, 45});
    finger(eng::EventTouch::Code::Began, p);
    finger(eng::EventTouch::Code::Ended, p);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PlayEffect, 31), 1);
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

}  // namespace
}  // namespace board_test
