// The end of level 1 drawn offscreen by the desktop backend from the built
// package, reached through the real start-up flow: the result card of a
// three-star win (its gold stars, its cream card) and, in another run, the
// add-steps offer and the defeat screen that follows its refusal. The
// frames are written to the build folder (screens/result.png,
// screens/add_steps.png, screens/defeat.png) for review and for the README.
#include <string>

#include "../support/GuideSteps.h"
#include "../support/OffscreenGameTest.h"
#include "actions/ActionList.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/ui/Helper.h"
#include "panels/AddStepPanel.h"
#include "panels/PanelWidgets.h"
#include "profile/UserData.h"
#include "scenes/DefeatScreen.h"
#include "scenes/GameScene.h"
#include "scenes/VictoryScreen.h"
#include "tools/BotPlayer.h"

using namespace larder;

namespace {

class LevelEndRenderTest : public OffscreenGameTest {
protected:
    GameScene* game() { return running<GameScene>(); }
    MatchThreeChessBoard* board() { return game() ? game()->getBoard() : nullptr; }
    void startLevel() {
        *UserData::getInstance() = UserData();
        UserData::getInstance()->setFirstLogin();
        larder::StartOptions options = startOptions();
        options.boardSeed = 7;
        options.level = 1;
        startWith(options);
        ASSERT_TRUE(stepUntil([&] {
            return board() != nullptr && !board()->isMoving() && board()->getActionList()->isEmpty();
        }));
        // Level 1's tutorial guide first: its forced swap and its tap step.
        ASSERT_TRUE(guide_steps::playThroughGuide(*board(), [&] { steps(1); }));
    }
    void playOneMove() {
        const std::vector<BotMove> moves = findLegalMoves(*board());
        ASSERT_FALSE(moves.empty());
        const eng::Vec2 from = board()->worldPositionForMapLoction(moves.front().from);
        const eng::Vec2 to = board()->worldPositionForMapLoction(moves.front().to);
        eng::EventDispatcher* d = director()->getEventDispatcher();
        d->dispatchTouch(eng::EventTouch::Code::Began, 1, from);
        steps(1);
        d->dispatchTouch(eng::EventTouch::Code::Moved, 1, (from + to) * 0.5f);
        steps(1);
        d->dispatchTouch(eng::EventTouch::Code::Ended, 1, to);
    }
    static bool settled(const eng::Node* n) {
        return n != nullptr && n->getScale() == 1.0f && n->getNumberOfRunningActions() == 0;
    }
};

bool cream(const Rgba& c) { return c.r > 235 && c.g > 215 && c.b > 160; }
bool gold(const Rgba& c) { return c.r > 220 && c.g > 170 && c.b < 90; }
bool green(const Rgba& c) { return c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40; }

TEST_F(LevelEndRenderTest, AWinShowsItsCardWithGoldStarsAndALossItsOfferAndThenItsReason) {
    startLevel();
    MatchThreeRule* rule = board()->getRule();
    for (const auto& goal : rule->getRules()) rule->setNumber(goal.type, 0);
    rule->addScore(static_cast<int>(board()->getLevelRecord().column(14)));
    playOneMove();
    ASSERT_TRUE(stepUntil([&] {
        VictoryScreen* v = game()->getVictoryScreen();
        return v != nullptr && v->isCardShown() && settled(v->getLayout()) && v->getStarsLit() == 3;
    }, 64 * 120)) << "won: " << board()->getOutcome().won << ", stars " << board()->getOutcome().stars;
    steps(64);  // the stars have come out
    frame(1);
    save("result.png");
    eng::Node* card = game()->getVictoryScreen()->getLayout();
    const eng::Vec2 middle = eng::ui::Helper::seekWidgetByName(card, "di")->getWorldPosition();
    EXPECT_GT(count(middle.x - 280, middle.y - 60, middle.x + 280, middle.y + 20, cream), 800) << "the card";
    for (int k = 1; k <= 3; ++k) {
        const eng::Vec2 star =
            findNode(card, "star_pos_3_" + std::to_string(k))->getWorldPosition();
        EXPECT_GT(count(star.x - 40, star.y - 40, star.x + 40, star.y + 40, gold), 40) << "star " << k;
    }

    // Another run: the last step spent, the offer, then its refusal.
    larder::stopGame();
    startLevel();
    board()->setSteps(1);
    playOneMove();
    ASSERT_TRUE(stepUntil([&] {
        AddStepPanel* offer = game()->getAddStepPanel();
        return offer != nullptr && offer->isOpen() && settled(offer->getContent());
    }));
    steps(16);
    frame(1);
    save("add_steps.png");
    eng::Node* buy = eng::ui::Helper::seekWidgetByName(game()->getAddStepPanel()->getContent(), "gou_mai");
    const eng::Vec2 at = buy->getWorldPosition();
    EXPECT_GT(count(at.x - 120, at.y - 30, at.x + 120, at.y + 30, green), 600) << "the buy button";
    game()->getAddStepPanel()->close();
    ASSERT_TRUE(stepUntil([&] {
        DefeatScreen* d = game()->getDefeatScreen();
        return d != nullptr && settled(d->getLayout());
    }));
    steps(16);
    frame(1);
    save("defeat.png");
    eng::Node* lost = game()->getDefeatScreen()->getLayout();
    const eng::Vec2 reason = findNode(lost, "yuan_yin")->getWorldPosition();
    const auto blue = [](const Rgba& c) { return c.b > 140 && c.b > c.r + 60 && c.g > 80; };
    EXPECT_GT(count(reason.x, reason.y - 30, reason.x + 300, reason.y + 30, blue), 30) << "the reason, in blue";
}

}  // namespace
