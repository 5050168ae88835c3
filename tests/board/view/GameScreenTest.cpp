// What the game screen shows around the board, with the shipped layouts,
// skeletons and tables: goal slots, the step counter and its warning badge,
// the score ring and its star boxes, the flying score numbers and the goal
// counters.
#include "BoardUITestSupport.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "board/view/ScoreLabelManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/Label.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/CheckBox.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/TextAtlas.h"
#include "profile/UserData.h"
#include "util/RadialProgress.h"
#include "util/SpineHelpers.h"

using namespace larder;

namespace boardui_test {
namespace {

using larder::BoardUIState;
using larder::RuleInfo;
using T = larder::MatchThreeTile;

// Goal columns of the colour goals, in display order: blue, yellow, red, purple.
constexpr int kBlue = 30, kYellow = 31, kRed = 32, kPurple = 33;
// Its goal has the same kind as the one of `kRed`, which gives a level two goals that compete for
// the same items.
constexpr int kFireRed = 38;

// A skeleton with no skin set returns a null skin, which is reported here as an empty name so that
// it can be compared like the others.
std::string skinOf(eng::SkeletonAnimation* s) {
    const eng::Skin* skin = s->getSkeleton().getSkin();
    return skin ? skin->getName() : "";
}

// The tolerance holds for each axis on its own: an offset of (0.4, 0.4) passes although the points
// are about 0.57 apart.
bool near(const eng::Vec2& a, const eng::Vec2& b, float tol = 0.5f) {
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol;
}

class GameScreenTest : public ScreenFixture {};

// Checks that the layouts are attached and that the board's UI state points at the very nodes
// found in them by name. The later tests rely on this when they read a label through either route.
TEST_F(GameScreenTest, TheControllerLoadsTheThreeLayoutsUnderTheirNames) {
    ASSERT_NE(play(levelWithoutGoals()), nullptr);
    EXPECT_EQ(ctl->getBaseLayer()->getName(), "BaseLayer.csb");
    EXPECT_EQ(ctl->getRuleLayer()->getName(), "RuleLayer.csb");
    EXPECT_EQ(ctl->getHeroLayer()->getName(), "ActorLayer.csb");
    // Real layouts, not empty stand-ins.
    EXPECT_NE(base("bu_shu"), nullptr);
    EXPECT_NE(rule("juanzhou_1"), nullptr);
    EXPECT_NE(ctl->getHeroLayer()->findChildByName("zhu_jue_wei_zhi_1"), nullptr);
    EXPECT_EQ(board->uiState().stepLabel.get(), base("bu_shu"));
    EXPECT_EQ(board->uiState().scoreLabel.get(), base("fen_shu"));
    EXPECT_NE(board->uiState().scoreRing, nullptr);
    EXPECT_NE(board->uiState().lowStepBadge, nullptr);
    ASSERT_NE(board->getEncourageSkeleton(), nullptr);
    // The encouragement and the two layout nodes below start hidden, so a fresh level shows none
    // of them.
    EXPECT_FALSE(board->getEncourageSkeleton()->isVisible());
    EXPECT_FALSE(base("dui_hua_kuang")->isVisible());
    EXPECT_FALSE(base("tiao_zhan_zi")->isVisible());
    EXPECT_EQ(dynamic_cast<eng::ui::TextAtlas*>(base("guan_ka_shu"))->getString(), "1");
    // The scene pictures of the level's scene id.
    EXPECT_EQ(base("bei_jing")->getChildrenCount(), 1u);
    EXPECT_EQ(base("di_ceng")->getChildrenCount(), 1u);
    EXPECT_TRUE(board->events().has(larder::BoardEventKind::InitUI));
}

TEST_F(GameScreenTest, ThePauseButtonOfTheLayoutPausesWhenTheBoardAllowsIt) {
    // About the pause button, not the guide (a guided level pauses only
    // once its guide is over): level 6 has no guide.
    GameData::getInstance()->currentLevelId = 6;
    LevelRecord r = levelWithoutGoals(6);
    r.set(kBlue, 50);
    ASSERT_NE(play(r), nullptr);
    int pauses = 0;
    // The lambda holds a reference to the local `pauses` and the dispatcher outlives this test, so
    // the listener has to be removed before the end.
    auto* listener = eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "ev_show_pause", [&](eng::EventCustom*) { ++pauses; });
    eng::Node* button = base("zan_ting");
    ASSERT_NE(button, nullptr);
    const eng::Vec2 p = worldOf(button);
    // A click is a touch that begins and ends at the same point with the same touch id, sent
    // through the dispatcher so that the button's own handler is what runs.
    auto press = [&] {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchTouch(eng::EventTouch::Code::Began, 0, p);
        d->dispatchTouch(eng::EventTouch::Code::Ended, 0, p);
    };
    ASSERT_TRUE(board->canPause());
    press();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::PlayEffect, 31), 1);
    // A completed board refuses to pause, so the second press must leave the count at 1.
    board->setComplete(true);
    press();
    EXPECT_EQ(pauses, 1);
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

// The goal columns to fill for one run; their number decides which set of `Node_n_k` places the
// layout uses.
struct SlotCase {
    std::vector<int> goalColumns;
};

class GoalSlotTest : public GameScreenTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(GoalSlotTest, EachGoalTakesItsSlotAtItsPlaceAndTheRestStayTransparent) {
    LevelRecord r = levelWithoutGoals();
    int number = 10;
    // Each goal gets a different amount, 10, 11 and 12 in order, so a counter that shows the
    // number of another slot is noticed.
    for (int c : GetParam().goalColumns) r.set(c, number++);
    ASSERT_NE(play(r), nullptr);
    const int n = static_cast<int>(GetParam().goalColumns.size());
    const auto& goals = board->uiState().goals;
    ASSERT_EQ(static_cast<int>(goals.size()), n);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(testing::Message() << n << " goals, slot " << k);
        eng::Node* slot = rule(fmt::format("juanzhou_{}", k));
        ASSERT_NE(slot, nullptr);
        // All three slots exist in the layout whatever the level asks for. With 2 goals, slot 3
        // must be fully transparent and has no entry in `goals` to check.
        if (k > n) {
            EXPECT_EQ(slot->getOpacity(), 0);
            continue;
        }
        const larder::BoardGoalSlot& g = goals[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(g.slot.get(), slot);
        EXPECT_EQ(g.goalIndex, k - 1);
        // The slot's holder stands where the layout puts slot k of n.
        EXPECT_TRUE(near(worldOf(slot->getParent()), worldOf(rule(fmt::format("Node_{}_{}", n, k)))));
        // Opened by the start sequence, its icon landed and shows the goal.
        EXPECT_EQ(slot->getOpacity(), 255);
        EXPECT_EQ(g.icon->getOpacity(), 255);
        EXPECT_EQ(g.icon->getTextureFile(), board->getRule()->getRuleImage(g.kind));
        EXPECT_EQ(g.counter->getString(), std::to_string(10 + k - 1));
        // Items fly to the position the board reports for the kind, so it has to be the place of
        // the icon in world space.
        EXPECT_TRUE(near(board->getTargetPosition(g.kind), worldOf(g.icon.get())));
    }
    // The flying copies are gone.
    int copies = 0;
    // The icons fly in as image views added directly to the board; one still there would mean that
    // a flight never cleaned up after itself.
    for (eng::Node* c : board->getChildren()) copies += dynamic_cast<eng::ui::ImageView*>(c) != nullptr;
    EXPECT_EQ(copies, 0);
}

INSTANTIATE_TEST_SUITE_P(Goals, GoalSlotTest,
                         ::testing::Values(SlotCase{{kBlue}}, SlotCase{{kBlue, kYellow}},
                                           SlotCase{{kBlue, kYellow, kRed}}));

TEST_F(GameScreenTest, WithoutItsFlightPointsAGoalSlotStillOpensWithItsIcon) {
    LevelRecord r = levelWithoutGoals();
    r.set(kBlue, 10);
    r.set(kYellow, 10);
    // The controller is built by hand and not by `play`, because the landing point has to be gone
    // before the controller enters the scene and the start sequence begins.
    ctl = MatchThreeController::create(r, 7);
    ASSERT_NE(ctl, nullptr);
    board = ctl->getBoard();
    // The second goal's landing point is missing from the layout.
    rule("mu_biao_wei_zhi_2_1")->removeFromParent();
    scene->addChild(ctl);
    // At 1.0 s the icon is still transparent. The wait below brings the time to 1.5 s, past the
    // 1.4 s at which it must have appeared even without a flight.
    seconds(1.0f);
    const auto& goals = board->uiState().goals;
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(goals[1].icon->getOpacity(), 0);
    seconds(0.5f);  // past 1.1 + 0.3 s after the start
    EXPECT_EQ(goals[1].icon->getOpacity(), 255);
    waitIdle();
    seconds(1.0f);
    for (const auto& g : goals) {
        EXPECT_EQ(g.slot->getOpacity(), 255);
        EXPECT_EQ(g.icon->getOpacity(), 255);
        // The opening scales the slot, so it has to end at the resting scale the board stored and
        // not at a value from the middle of the animation.
        EXPECT_NEAR(g.slot->getScaleX(), g.baseScale, 0.01f);
    }
}

// The rule keeps all four goals while the screen has three slots. Calls for a kind without a slot
// must do nothing to the slots that exist, and its target falls back to the middle of the board's
// top edge.
TEST_F(GameScreenTest, AFourthGoalGetsNoSlotAndUnknownKindsAreSafe) {
    LevelRecord r = levelWithoutGoals();
    for (int c : {kBlue, kYellow, kRed, kPurple}) r.set(c, 5);
    ASSERT_NE(play(r), nullptr);
    ASSERT_EQ(board->getRule()->getRules().size(), 4u);
    const auto& goals = board->uiState().goals;
    ASSERT_EQ(goals.size(), 3u);
    EXPECT_EQ(goals[2].kind, larder::CollectRed);
    const eng::Vec2 fallback =
        board->convertToWorldSpace({board->getContentSize().width / 2, board->getContentSize().height});
    // Purple is a real goal that got no slot; 99 and -1 belong to no goal at all. All three must
    // take the same path.
    for (int kind : {static_cast<int>(larder::CollectPurple), 99, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(board->hasTargetSlot(kind));
        EXPECT_TRUE(near(board->getTargetPosition(kind), fallback));
        board->updateTargetNumber(kind);
        board->showCloudAnimation(kind);
        board->shakeCloudAnimation(kind);
    }
    // A goal that reaches zero serves its dish a second later, so a wrong one would have shown up
    // within this wait.
    seconds(1.5f);
    EXPECT_FALSE(board->events().has(larder::BoardEventKind::AddDish));
    for (const auto& g : goals) EXPECT_EQ(g.shown, 5);
}

// The result holds indices into the list of rules, not kinds, and the position in the result is
// the slot. An unknown kind is passed over without using up a slot. In the last case -1 and 18 are
// skipped, 2, 17 and 0 take the slots as rules 1, 3 and 4, and 5 comes too late.
TEST(GoalSlotIndices, TheFirstThreeKnownGoalsTakeTheSlots) {
    struct Case {
        std::vector<int> kinds;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {{}, {}},
        {{12}, {0}},
        {{12, 13, 14, 15}, {0, 1, 2}},
        {{12, 99, 13}, {0, 2}},
        {{-1, 2, 18, 17, 0, 5}, {1, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<RuleInfo> rules;
        for (int k : c.kinds) rules.push_back({k, 3});
        EXPECT_EQ(MatchThreeChessBoard::goalSlotIndices(rules), c.slots) << testing::PrintToString(c.kinds);
    }
}

// Exactly one of the counter and the badge is visible at a time. The cases share one board and run
// in order, so each also checks the change from the state before it, such as from the last warning
// at 0 back to the looping one at 5.
TEST_F(GameScreenTest, TheStepCounterGivesWayToTheWarningBadgeAtFiveSteps) {
    LevelRecord r = levelWithoutGoals();
    r.set(kBlue, 50);
    ASSERT_NE(play(r), nullptr);
    eng::Node* counter = board->uiState().stepLabel.get();
    eng::SkeletonAnimation* badge = board->uiState().lowStepBadge;
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(badge, nullptr);
    struct Case {
        int steps;
        bool complete;
        bool counterShown;
        std::string skin, animation;
        bool loop;
    };
    // In order: the counter counts down, warns from 5, plays the last warning
    // at 0, comes back when steps are added, and a complete level shows it.
    const Case cases[] = {
        {6, false, true, "", "", false},          {5, false, false, "5", "tishi", true},
        {3, false, false, "3", "tishi", true},    {1, false, false, "1", "tishi", true},
        {0, false, false, "", "tishi_0", false},  {5, false, false, "5", "tishi", true},
        {10, false, true, "", "", false},         {2, true, true, "", "", false},
        {0, true, true, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps" << (c.complete ? ", complete" : ""));
        // This has to come before the label is updated, because completion decides which of the
        // two is shown: 2 steps left show the badge in play but the counter on a completed level.
        board->setComplete(c.complete);
        board->updateRoundLabel(c.steps, false);
        EXPECT_EQ(counter->isVisible(), c.counterShown);
        EXPECT_EQ(badge->isVisible(), !c.counterShown);
        // The counter's text is kept up to date even while the badge hides it, so it is right when
        // it comes back.
        EXPECT_EQ(dynamic_cast<eng::ui::TextAtlas*>(counter)->getString(), std::to_string(c.steps));
        // The skin and animation of a hidden badge are of no interest, and their expected values
        // are left empty in those cases.
        if (c.counterShown) continue;
        EXPECT_EQ(skinOf(badge), c.skin);
        ASSERT_NE(badge->getCurrent(0), nullptr);
        EXPECT_EQ(getCurrentAnimationName(badge), c.animation);
        EXPECT_EQ(badge->getCurrent(0)->getLoop(), c.loop);
    }
    // Two of the cases have 5 steps, and both pass false for the animation, which the event
    // reports as 0 in its second value.
    EXPECT_EQ(board->events().countIf(larder::BoardEventKind::UpdateRoundLabel, [](const larder::BoardEvent& e) { return e.value == 5 && e.value2 == 0; }), 2);
}

TEST_F(GameScreenTest, AMoveShowsTheNewStepCountAtTheHeightOfItsPulse) {
    LevelRecord r = levelWithoutGoals();
    r.set(kBlue, 50);
    r.set(LevelRecord::kStepColumn, 20);
    ASSERT_NE(play(r), nullptr);
    auto* counter = dynamic_cast<eng::ui::TextAtlas*>(board->uiState().stepLabel.get());
    ASSERT_EQ(counter->getString(), "20");
    // With true the change is animated, and the text is not replaced at once. The steps below add
    // up to 6, 13 and 21 frames, or 0.1, 0.22 and 0.35 s at 60 frames a second.
    board->updateRoundLabel(19, true);
    step(6);  // 0.1 s: growing and fading, the old number
    EXPECT_EQ(counter->getString(), "20");
    EXPECT_GT(counter->getScaleX(), 1.1f);
    EXPECT_LT(counter->getOpacity(), 255);
    step(7);  // past 0.2 s: the new number
    EXPECT_EQ(counter->getString(), "19");
    step(8);  // past 0.3 s: back to normal
    EXPECT_FLOAT_EQ(counter->getScaleX(), 1.0f);
    EXPECT_EQ(counter->getOpacity(), 255);
}

// The score runs 250, 350, 150 against thresholds of 100, 200 and 300, so the stars reached are 2,
// then 3, then 1. The star count changes with the score at once, while a box is selected only when
// its star animation ends.
TEST_F(GameScreenTest, StarBoxesCrossedTogetherBothLightAndTheCountFollowsTheScore) {
    LevelRecord r = levelWithoutGoals();
    r.set(kBlue, 50);
    // Columns 12 to 14 hold the thresholds of the three stars and column 16 the full score of the
    // ring. Column 17 is used as the full score when a fourth star is offered, as the next test
    // shows.
    r.set(12, 100);
    r.set(13, 200);
    r.set(14, 300);
    r.set(16, 400);
    r.set(17, 0);
    ASSERT_NE(play(r), nullptr);
    const auto& stars = board->uiState().stars;
    ASSERT_EQ(stars.size(), 3u);
    board->getRule()->addScore(250);
    board->updateScoreLabel();
    // The level's count follows the score at once, before any animation ends.
    EXPECT_EQ(board->getStarCount(), 2);
    ASSERT_NE(stars[0].star, nullptr);
    ASSERT_NE(stars[1].star, nullptr);
    // A box has a star only while one is playing on it; the pointer is null before the threshold
    // is crossed and again after landing.
    EXPECT_EQ(stars[2].star, nullptr);
    EXPECT_EQ(getCurrentAnimationName(stars[0].star), "animation");
    EXPECT_EQ(getCurrentAnimationName(stars[1].star), "animation");
    EXPECT_FALSE(stars[0].box->isSelected());
    seconds(2);
    EXPECT_TRUE(stars[0].box->isSelected());
    EXPECT_TRUE(stars[1].box->isSelected());
    EXPECT_FALSE(stars[2].box->isSelected());
    EXPECT_EQ(stars[0].star, nullptr);
    // The star is a child of its box, so an empty box shows that the finished animation was
    // removed and not only forgotten.
    EXPECT_EQ(stars[0].box->getChildrenCount(), 0u);
    // The last box plays the big star.
    board->getRule()->addScore(100);
    board->updateScoreLabel();
    ASSERT_NE(stars[2].star, nullptr);
    EXPECT_EQ(getCurrentAnimationName(stars[2].star), "xingji_3");
    // A score taken back (restore) clears the boxes above it, and the star
    // still flying does not land afterwards.
    board->getRule()->addScore(-200);
    board->updateScoreLabel();
    EXPECT_EQ(board->getStarCount(), 1);
    EXPECT_EQ(stars[2].star, nullptr);
    // Long enough for the cancelled star to have landed, had its animation been left running.
    seconds(2);
    EXPECT_TRUE(stars[0].box->isSelected());
    EXPECT_FALSE(stars[1].box->isSelected());
    EXPECT_FALSE(stars[2].box->isSelected());
}

// Holding a star from an earlier result adds a fourth box and changes the full score from column
// 16 to column 17, which moves the other three boxes along the ring as well.
TEST_F(GameScreenTest, TheFourthStarIsOfferedOnlyToAPlayerHoldingAStar) {
    struct Case {
        int held;
        std::size_t boxes;
        std::int64_t full;
    };
    for (const Case& c : {Case{0, 3, 400}, Case{1, 4, 500}}) {
        SCOPED_TRACE(c.held);
        // Each case stores its result under its own level, 90 or 91, so the second does not read
        // what the first one saved.
        const int level = 90 + c.held;
        GameData::getInstance()->currentLevelId = level;
        larder::UserData::getInstance()->setLevelResult(level, false, c.held, c.held * 100);
        LevelRecord r = levelWithoutGoals();
        r.set(kBlue, 50);
        // The thresholds are 100, 200, 300 and 400 in both cases. A score of 450 passes all four,
        // yet without the offer the count must stop at 3.
        for (int k = 0; k < 4; ++k) r.set(12 + k, 100 * (k + 1));
        r.set(16, 400);
        r.set(17, 500);
        ASSERT_NE(play(r), nullptr);
        const auto& stars = board->uiState().stars;
        EXPECT_EQ(stars.size(), c.boxes);
        EXPECT_EQ(board->uiState().fullScore, c.full);
        EXPECT_EQ(base("CheckBox_star_4")->isVisible(), c.boxes == 4);
        // Each box stands on the ring where its threshold falls.
        for (std::size_t k = 0; k < stars.size(); ++k) {
            // The first threshold of 100 falls at 25 percent of a full score of 400 but at 20
            // percent of 500, so the places depend on which full score was taken.
            const float percent = static_cast<float>(100 * (k + 1)) * 100.0f / static_cast<float>(c.full);
            EXPECT_TRUE(near(stars[k].box->getPosition(), larder::RadialProgress::getPercentagePositionStar(percent)))
                << k;
        }
        board->getRule()->addScore(450);
        board->updateScoreLabel();
        EXPECT_EQ(board->getStarCount(), c.held ? 4 : 3);
        // 450 of 500 is 90 percent; 450 of 400 would be 112.5 and is held at 100.
        EXPECT_FLOAT_EQ(board->uiState().scoreRing->getPercentage(),
                        std::min(100.0f, 450.0f * 100.0f / static_cast<float>(c.full)));
        // The next turn of the loop builds another controller, so this one leaves the scene first.
        ctl->removeFromParent();
    }
}

// The ring needs something to divide by. With no full score it takes the last star that has a
// threshold, so 150 of 300 gives 50 percent. With no star either it stays at 0, and with a full
// score of 600 the stars do not matter and 150 gives 25.
TEST_F(GameScreenTest, ALevelWithoutAFullScoreFillsTheRingAtItsLastStarOrNotAtAll) {
    struct Case {
        std::int64_t star1, star2, full;
        float percentAt150;
    };
    for (const Case& c : {Case{100, 300, 0, 50}, Case{0, 0, 0, 0}, Case{100, 200, 600, 25}}) {
        SCOPED_TRACE(testing::Message() << c.star1 << "/" << c.star2 << "/" << c.full);
        LevelRecord r = levelWithoutGoals();
        r.set(kBlue, 50);
        r.set(12, c.star1);
        r.set(13, c.star2);
        r.set(14, 0);
        r.set(16, c.full);
        r.set(17, 0);
        ASSERT_NE(play(r), nullptr);
        board->getRule()->addScore(150);
        board->updateScoreLabel();
        const float shown = board->uiState().scoreRing->getPercentage();
        // A division by zero would give infinity or not a number, both for the ring here and for
        // the places of the boxes below.
        EXPECT_TRUE(std::isfinite(shown));
        EXPECT_FLOAT_EQ(shown, c.percentAt150);
        for (const auto& s : board->uiState().stars) EXPECT_TRUE(std::isfinite(s.box->getPositionX()));
        EXPECT_EQ(dynamic_cast<eng::ui::TextAtlas*>(base("fen_shu"))->getString(), "150");
        ctl->removeFromParent();
    }
}

// The type decides first and the colour second. A soybean of colour 4 gets font 1, not the font of
// its colour, while ordinary and horizontal tiles take their colour less one: 1 gives 0, 6 gives
// 5. A result of -1 means that no number is shown, as for an ordinary tile of colour 0.
TEST(ScoreFont, ChosenByTheTileThatScored) {
    struct Case {
        int type, colour, font;
    };
    const Case cases[] = {
        {T::Tofu, 0, 1},     {T::Soybean, 4, 1},  {T::Shrimp, 0, 2},     {T::Bamboo, 0, 5},
        {T::Ordinary, 1, 0}, {T::Ordinary, 6, 5}, {T::Horizontal, 3, 2}, {T::Ordinary, 0, -1},
        {T::Wooden, 0, -1},  {T::Pepper, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(larder::ScoreLabelManager::fontIndexFor(c.type, c.colour), c.font) << c.type << "/" << c.colour;
}

TEST_F(GameScreenTest, AScoreNumberRisesInItsFontAndGoesBackToItsPool) {
    LevelRecord r = levelWithoutGoals();
    r.set(kBlue, 50);
    ASSERT_NE(play(r), nullptr);
    larder::ScoreLabelManager* labels = board->uiState().scoreLabels;
    ASSERT_NE(labels, nullptr);
    const MapLocation cell{2, 3};
    board->showScore(T::Shrimp, 0, 120, cell);
    board->showScore(T::Ordinary, 0, 60, cell);   // colourless: no number
    board->showScore(T::Ordinary, 7, 60, cell);   // past the fonts: no number
    // Colour 3 would use font 2 like the shrimp above, so a number shown for zero points would
    // make that pool hold two labels and not one.
    board->showScore(T::Ordinary, 3, 0, cell);    // nothing scored
    for (int i = 0; i < larder::ScoreLabelManager::kFonts; ++i)
        EXPECT_EQ(labels->getPool(i)->getUsedNodes().size(), i == 2 ? 1u : 0u) << i;
    // The pointer is kept because the label leaves the used list when it goes back to the pool.
    eng::Label* label = labels->getPool(2)->getUsedNodes().front();
    EXPECT_EQ(label->getString(), "120");
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.8f);
    // The number starts 40 units above the position of its cell, and the rise is measured from
    // there.
    const eng::Vec2 start = MatchThreeChessBoard::positionForMapLoction(cell) + eng::Vec2(0, 40);
    EXPECT_TRUE(near(label->getPosition(), start));
    // After 0.65 s the label has risen by about 25 units and is fading. The second wait brings the
    // time to 1.4 s, when it must be back among the free ones.
    seconds(0.65f);
    EXPECT_NEAR(label->getPositionY(), start.y + 25, 2);
    EXPECT_LT(label->getOpacity(), 200);
    seconds(0.75f);
    EXPECT_TRUE(labels->getPool(2)->getUsedNodes().empty());
    EXPECT_EQ(labels->getPool(2)->getFreeNodes().size(), 1u);
}

// One call takes a particle system from each of the three pools and sends it from the cell to the
// score text. The pools are the same objects as the board's effect pools, so a particle that did
// not return would be missing there too.
TEST_F(GameScreenTest, ScoreBubblesFlyToTheScoreTextAndReturn) {
    LevelRecord r = levelWithoutGoals();
    r.set(kBlue, 50);
    ASSERT_NE(play(r), nullptr);
    const auto& pools = board->uiState().bubblePools;
    // The effect pools' "paopao", "xing" and "diandian" particles.
    EXPECT_EQ(pools[0], board->effects().bubbles);
    EXPECT_EQ(pools[1], board->effects().stars);
    EXPECT_EQ(pools[2], board->effects().dots);
    const MapLocation from{4, 4};
    board->showBubble(from);
    // The score text belongs to the base layer and the particles to the board, so the target is
    // converted through world space before distances are compared.
    const eng::Vec2 target = board->convertToNodeSpace(worldOf(base("fen_shu")));
    std::vector<eng::ParticleSystemQuad*> flying;
    for (auto* pool : pools) {
        ASSERT_NE(pool, nullptr);
        ASSERT_EQ(pool->getUsedNodes().size(), 1u);
        // Remembered now, since the used lists are empty after the flight and the test has to ask
        // about these very particles.
        flying.push_back(pool->getUsedNodes().front());
    }
    seconds(0.45f);
    const eng::Vec2 start = MatchThreeChessBoard::positionForMapLoction(from);
    for (auto* p : flying) {
        // Half-way in time, on the way from the cell to the score.
        EXPECT_LT(p->getPosition().distance(target), start.distance(target));
        EXPECT_GT(p->getPosition().distance(start), 1.0f);
    }
    // One second in all since the start. The particles must then be both free and inactive, or the
    // next user of the pool would get one that is still emitting.
    seconds(0.55f);
    for (std::size_t i = 0; i < pools.size(); ++i) {
        EXPECT_TRUE(pools[i]->getUsedNodes().empty());
        EXPECT_TRUE(pools[i]->isFree(flying[i]));
        EXPECT_FALSE(flying[i]->isActive());
    }
}

// The number drops at once when an item arrives, but the slot stays for another second before it
// hides and an event asks for the dish. Three goals are set up, the last two of one kind, to check
// that each is served once.
TEST_F(GameScreenTest, AGoalCounterHidesItsSlotASecondAfterTheLastItemAndServesItsDish) {
    LevelRecord r = levelWithoutGoals();
    r.set(kBlue, 2);
    r.set(kRed, 1);
    r.set(kFireRed, 1);
    ASSERT_NE(play(r), nullptr);
    const auto& goals = board->uiState().goals;
    ASSERT_EQ(goals.size(), 3u);
    ASSERT_EQ(goals[0].counter->getString(), "2");
    board->updateTargetNumber(larder::CollectBlue);
    EXPECT_EQ(goals[0].counter->getString(), "1");
    board->updateTargetNumber(larder::CollectBlue);
    EXPECT_EQ(goals[0].counter->getString(), "0");
    // The waits bracket the delay: at 0.9 s the slot is still there and nothing was served, at 1.1
    // s both have changed.
    seconds(0.9f);
    EXPECT_TRUE(goals[0].slot->isVisible());
    EXPECT_FALSE(board->events().has(larder::BoardEventKind::AddDish));
    seconds(0.2f);
    EXPECT_FALSE(goals[0].slot->isVisible());
    const eng::Vec2 p = board->getTargetPosition(larder::CollectBlue);
    EXPECT_EQ(board->events().count(larder::BoardEventKind::AddDish), 1);
    // The event carries the index of the goal and the target position cut to whole numbers, which
    // is why the expected values are cast the same way.
    EXPECT_TRUE(board->events().countIf(larder::BoardEventKind::AddDish, [&](const larder::BoardEvent& e) { return e.value == 0 && e.value2 == static_cast<int>(p.x) && e.value3 == static_cast<int>(p.y); }) > 0);
    // More items than shown do not count below 0 or serve twice.
    board->updateTargetNumber(larder::CollectBlue);
    seconds(1.2f);
    EXPECT_EQ(goals[0].counter->getString(), "0");
    EXPECT_EQ(board->events().count(larder::BoardEventKind::AddDish), 1);
    // Two goals of one kind: an item counts for the first still showing
    // something, as the rule counts it, not for both.
    board->updateTargetNumber(larder::CollectRed);
    EXPECT_EQ(goals[1].counter->getString(), "0");
    EXPECT_EQ(goals[2].counter->getString(), "1");
    board->updateTargetNumber(larder::CollectRed);
    EXPECT_EQ(goals[2].counter->getString(), "0");
    seconds(1.2f);
    // The second argument is the goal index, so both goals of the same kind must serve a dish of
    // their own.
    EXPECT_TRUE(board->events().has(larder::BoardEventKind::AddDish, 1));
    EXPECT_TRUE(board->events().has(larder::BoardEventKind::AddDish, 2));
}

// The caption is created with the level and kept hidden; a shuffle only shows it and starts its
// animation, and the end of the animation hides it again.
TEST_F(GameScreenTest, AShuffleShowsItsCaptionUntilTheCaptionEnds) {
    LevelRecord r = levelWithoutGoals();
    r.set(kBlue, 50);
    ASSERT_NE(play(r), nullptr);
    eng::SkeletonAnimation* caption = board->uiState().shuffleCaption;
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->isVisible());
    EXPECT_TRUE(near(caption->getPosition(), MatchThreeChessBoard::positionForMapLoction(4, 3)));
    ASSERT_TRUE(board->shuffleTiles());
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(getCurrentAnimationName(caption), "zimu");
    // The length is read from the skeleton, so the wait still fits if the shipped animation is
    // made longer or shorter.
    const float length = caption->findAnimation("zimu")->getDuration();
    seconds(length + 0.1f);
    EXPECT_FALSE(caption->isVisible());
}

TEST_F(GameScreenTest, AMoveOnAShippedLevelCountsItsStepAndShowsItsScore) {
    const DBC* table = DBCManage::getInstance()->getDataBase(GameData::kLevelTable);
    ASSERT_NE(table, nullptr);
    LevelRecord r;
    std::string error;
    ASSERT_TRUE(LevelRecord::fromTable(*table, 1, r, &error)) << error;
    ASSERT_NE(play(r), nullptr);
    // Level 1's guide forces its first swap: that is the move. Else the
    // first legal swap of the board.
    MatchThreeChessBoard::Grid grid = board->getGrid();
    // Both are null when no swap is forced. The search below then runs until `a` is set, and it is
    // skipped when the guide has already given a pair.
    MapLocation a = board->guide().getForcedA(), b = board->guide().getForcedB();
    for (int x = 0; x < 8 && a.isNull(); ++x)
        for (int y = 0; y < 9 && a.isNull(); ++y) {
            // Only swaps with the neighbour to the right are tried, which is enough as one legal
            // swap is all the test needs.
            const MapLocation here{x, y}, right{x + 1, y};
            if (!MatchThreeChessBoard::canTouchTile(grid, here) || !MatchThreeChessBoard::canTouchTile(grid, right))
                continue;
            std::vector<MapLocation> groupA, groupB;
            MatchThreeChessBoard::getSwapMatchTiles(grid, groupA, here, groupB, right);
            // A swap is legal when at least one of the two moved tiles ends up in a group of three
            // or more.
            if (groupA.size() >= 3 || groupB.size() >= 3) {
                a = here;
                b = right;
            }
        }
    ASSERT_FALSE(a.isNull());
    ASSERT_TRUE(board->tryMatch(a, b));
    waitIdle();
    seconds(2);  // the ring grows a percent a frame
    // One move costs one step, however many matches follow from it.
    const int steps = static_cast<int>(r.column(LevelRecord::kStepColumn)) - 1;
    // The second value of 1 marks an animated update, as opposed to the plain ones made by setting
    // the label. The move must cause exactly one.
    EXPECT_EQ(board->events().countIf(larder::BoardEventKind::UpdateRoundLabel, [&](const larder::BoardEvent& e) { return e.value == steps && e.value2 == 1; }), 1);
    EXPECT_EQ(dynamic_cast<eng::ui::TextAtlas*>(base("bu_shu"))->getString(), std::to_string(steps));
    // Read after the board has come to rest, so the points of all following matches are in it, as
    // they are in the text it is compared with.
    const int score = board->getRule()->getScore();
    ASSERT_GT(score, 0);
    EXPECT_EQ(dynamic_cast<eng::ui::TextAtlas*>(base("fen_shu"))->getString(), std::to_string(score));
    const float percent = static_cast<float>(score) * 100.0f / static_cast<float>(r.column(16));
    // The drawn part of the ring never goes below 3 percent here, so a small score is still
    // visible: 1 percent is drawn as 3, 12 percent as 12. This is the value drawn, which trails
    // the one the score asks for until the ring has grown.
    EXPECT_NEAR(board->uiState().scoreRing->getShownPercentage(), std::max(3.0f, percent), 0.01f);
}

// The order is raised and then put back, so both directions are checked on the panel behind the
// score.
TEST_F(GameScreenTest, TheScorePanelTakesTheGlobalZOrderAsked) {
    ASSERT_NE(play(levelWithoutGoals()), nullptr);
    board->setScoreLayerZOrder(1);
    EXPECT_FLOAT_EQ(base("fen_shu_di")->getGlobalZOrder(), 1.0f);
    board->setScoreLayerZOrder(0);
    EXPECT_FLOAT_EQ(base("fen_shu_di")->getGlobalZOrder(), 0.0f);
}

// Opening and shaking are actions with their own tags on the slot, so the test can tell whether
// one is running. The opening goes from scale 0 to the stored resting scale, the shake turns the
// slot and brings it back upright.
TEST_F(GameScreenTest, AGoalSlotOpensOverItsTimelineFramesAndShakesWhenAnItemLands) {
    LevelRecord r = levelWithoutGoals();
    r.set(kBlue, 9);
    r.set(kYellow, 9);
    ASSERT_NE(play(r), nullptr);
    seconds(1);  // the start's own opening and shake are over
    eng::Node* slot = board->uiState().goals[1].slot.get();
    // This local hides the fixture's `base()` lookup for the rest of the test.
    const float base = board->uiState().goals[1].baseScale;
    EXPECT_FLOAT_EQ(slot->getScaleX(), base);
    board->showCloudAnimation(1);
    EXPECT_NE(slot->getActionByTag(BoardUIState::kTagOpening), nullptr);
    // The scale drops to 0 within the call itself, before a frame has passed, so the slot does not
    // flash at full size first.
    EXPECT_FLOAT_EQ(slot->getScaleX(), 0.0f);
    // Asked again while opening: it does not start over.
    step(10);
    const float midway = slot->getScaleX();
    EXPECT_GT(midway, 0.0f);
    // The running action is found by its tag and left alone. A restart would put the scale back to
    // 0 and make the slot jump when two items arrive close together.
    board->showCloudAnimation(1);
    EXPECT_FLOAT_EQ(slot->getScaleX(), midway);
    seconds(0.7f);
    EXPECT_EQ(slot->getActionByTag(BoardUIState::kTagOpening), nullptr);
    EXPECT_NEAR(slot->getScaleX(), base, 0.01f);
    board->shakeCloudAnimation(1);
    EXPECT_NE(slot->getActionByTag(BoardUIState::kTagShaking), nullptr);
    // Ten frames in, the slot must be tilted; after the shake it has to stand upright again, or
    // repeated shakes would add up.
    step(10);
    EXPECT_NE(slot->getRotation(), 0.0f);
    seconds(0.8f);
    EXPECT_EQ(slot->getActionByTag(BoardUIState::kTagShaking), nullptr);
    EXPECT_NEAR(slot->getRotation(), 0.0f, 0.01f);
    // The other slot was left alone.
    EXPECT_FLOAT_EQ(board->uiState().goals[0].slot->getScaleX(), board->uiState().goals[0].baseScale);
}

}  // namespace
}  // namespace boardui_test
