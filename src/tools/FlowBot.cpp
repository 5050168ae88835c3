/*
 * Drives the game from outside, one frame at a time, by finding the layer now running and sending
 * touches to the director's dispatcher. act() either hands a running level to playLevel() or moves
 * through the cover and map, giving up early whenever the screen is not ready so that a later
 * frame tries again. Progress lives in startTapped_, levelTapped_ and dragPhase_, so act() has to
 * be called frame after frame on the same object. Inside a level, the end panels come first, then
 * the tutorial guide, then a move chosen by the bot player.
 */
#include "tools/FlowBot.h"

#include "actions/ActionList.h"
#include "board/MatchThreeChessBoard.h"

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "scenes/CoverScene2.h"
#include "scenes/GameAdviceScene.h"
#include "scenes/GameScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/LogoScene.h"
#include "data/GameData.h"
#include "map/StageBase.h"
#include "panels/CustomEvents.h"
#include "panels/AddStepPanel.h"
#include "panels/FirstLoginGiftBagPanel.h"
#include "panels/RewardPanel.h"
#include "panels/StartPanel.h"
#include "scenes/DefeatScreen.h"
#include "scenes/VictoryScreen.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Widget.h"
#include "tools/GuidePlayer.h"

namespace larder {

namespace {
// Looks only at the scene's direct children and returns the first of type T. During a transition
// it finds nothing, which keeps the bot from touching a screen that is still changing.
template <class T>
T* runningLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr || dynamic_cast<eng::TransitionScene*>(scene) != nullptr) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (T* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}
}  // namespace

std::string runningScreenName() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return {};
    // Tested before the layers, because runningLayer() finds nothing during a transition and the
    // answer would fall through to "other".
    if (dynamic_cast<eng::TransitionScene*>(scene) != nullptr) return "transition";
    if (runningLayer<LogoScene>()) return "logo";
    if (runningLayer<GameAdviceScene>()) return "advice";
    if (runningLayer<CoverScene2>()) return "cover";
    if (runningLayer<StageBase>()) return "map";
    if (runningLayer<LoadingScene>()) return "loading";
    if (runningLayer<GameScene>()) return "game";
    return "other";
}

// Finger down and up within one call, so no frame passes between them. Counts as one touch.
void FlowBot::tap(float x, float y) {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouch(eng::EventTouch::Code::Began, 1, {x, y});
    d->dispatchTouch(eng::EventTouch::Code::Ended, 1, {x, y});
    ++touches_;
}

void FlowBot::tapCentre(eng::Node* node) {
    const eng::Vec2 at = node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
    tap(at.x, at.y);
}

namespace {
// A layout that has finished growing in.
bool settled(const eng::Node* node) {
    return node != nullptr && node->getScale() == 1.0f && node->getNumberOfRunningActions() == 0;
}
}  // namespace

// Returns false both when nothing is shown and when a panel is still growing in. The next frame
// simply asks again, so a button is not tapped at a place it is about to leave.
bool FlowBot::answerLevelEnd() {
    GameScene* game = runningLayer<GameScene>();
    if (game == nullptr || game->isLeaving()) return false;
    // An offer that is being paid for is left alone, and the checks below still run.
    if (AddStepPanel* offer = game->getAddStepPanel(); offer != nullptr && !offer->isPaying()) {
        eng::Node* layout = offer->getContent();
        eng::Node* close = layout != nullptr ? eng::ui::Helper::seekWidgetByName(layout, "cha") : nullptr;
        if (close == nullptr || !settled(layout) || !offer->isOpen()) return false;
        tapCentre(close);
        return true;
    }
    if (VictoryScreen* win = game->getVictoryScreen(); win != nullptr && win->isCardShown()) {
        eng::Node* next = eng::ui::Helper::seekWidgetByName(win->getLayout(), "xia_yi_guan");
        if (next == nullptr || !settled(win->getLayout())) return false;
        tapCentre(next);
        return true;
    }
    if (DefeatScreen* lost = game->getDefeatScreen()) {
        eng::Node* close = eng::ui::Helper::seekWidgetByName(lost->getLayout(), "Button_x");
        if (close == nullptr || !settled(lost->getLayout())) return false;
        tapCentre(close);
        return true;
    }
    return false;
}

// An open drag is served before any screen is looked at, so a finger put down is also lifted if
// the game layer disappears midway.
void FlowBot::act() {
    // In a level (also one entered straight, without cover and map).
    if (dragPhase_ != 0 || runningLayer<GameScene>() != nullptr) {
        playLevel();
        return;
    }
    if (!startTapped_) {
        CoverScene2* cover = runningLayer<CoverScene2>();
        eng::Node* button = cover != nullptr ? cover->getStartButton() : nullptr;
        // The button counts as ready at full opacity only. Until it has been tapped, the map code
        // below is not reached.
        if (button != nullptr && button->getOpacity() == 255) {
            tap(button->getPositionX(), button->getPositionY());
            startTapped_ = true;
        }
        return;
    }
    StageBase* map = runningLayer<StageBase>();
    // levelTapped_ is not cleared again, so after the level the bot leaves the map alone.
    if (levelTapped_ || map == nullptr || !map->isGlobalTouchEnable()) return;
    // A first visit opens with the welcome present; the bot takes it as a
    // player would, and the start panel follows it.
    if (FirstLoginGiftBagPanel* present = map->getFirstLoginGiftBagPanel(); present != nullptr && present->isOpen()) {
        eng::Node* layout = present->getLayout();
        eng::Node* ok = layout != nullptr ? eng::ui::Helper::seekWidgetByName(layout, "que_ding") : nullptr;
        if (ok != nullptr && settled(layout)) tapCentre(ok);
        return;
    }
    // The present's reward card collects itself on a first visit; until it
    // has flown, it covers the map and its panels.
    if (RewardPanel* card = map->getRewardPanel(); card != nullptr && card->isVisible()) return;
    // The map opens the start panel by itself; the bot plays the level it
    // was given from there, and taps "start" once the panel has grown.
    StartPanel* panel = map->getStartPanel();
    if (panel == nullptr || !panel->isOpen()) return;
    eng::Node* content = panel->getContent();
    if (content == nullptr || content->getScale() != 1.0f || content->getNumberOfRunningActions() != 0) return;
    // The panel is open for another level: store the wanted one, ask for the start panel again and
    // leave. Once the ids match, a later frame goes on to the tap. With level 5 wanted and 3
    // current, the first pass sets 5 and the next settled one taps "start". A level_ of 0 or less
    // accepts whatever the map offers.
    if (level_ > 0 && GameData::getInstance()->currentLevelId != level_) {
        GameData::getInstance()->currentLevelId = level_;
        events::send(events::kShowStart);
        return;
    }
    eng::Node* start = panel->getWidget("start");
    if (start == nullptr) return;
    const eng::Vec2 at = start->convertToWorldSpace({start->getContentSize().width / 2, start->getContentSize().height / 2});
    tap(at.x, at.y);
    levelTapped_ = true;
}

// True only when nothing stands between the player and a swap: no pause panel, result or add-steps
// offer, no moving pieces, no ended outcome and an empty action list.
bool FlowBot::levelWaitsForMove() {
    GameScene* game = runningLayer<GameScene>();
    const MatchThreeChessBoard* board = game != nullptr ? game->getBoard() : nullptr;
    return board != nullptr && !game->isLeaving() && game->getPausePanel() == nullptr &&
           !game->isShowingResult() && game->getAddStepPanel() == nullptr && !board->isMoving() &&
           !board->getOutcome().ended &&
           board->getActionList()->isEmpty();
}

// One drag takes three calls: down, halfway, up. From (100, 200) to (180, 200) the middle touch
// lands on (140, 200). While a drag is open nothing else is examined.
void FlowBot::playLevel() {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    if (dragPhase_ == 1) {
        d->dispatchTouch(eng::EventTouch::Code::Moved, 1, (dragFrom_ + dragTo_) * 0.5f);
        dragPhase_ = 2;
        return;
    }
    if (dragPhase_ == 2) {
        d->dispatchTouch(eng::EventTouch::Code::Ended, 1, dragTo_);
        dragPhase_ = 0;
        // Counted when the finger lifts, whatever the board makes of the swap.
        ++moves_;
        return;
    }
    // Has to come before the waiting test, which is false while an offer or a result is showing
    // and would leave those panels unanswered.
    if (answerLevelEnd()) return;
    if (!levelWaitsForMove()) return;
    const MatchThreeChessBoard* board = runningLayer<GameScene>()->getBoard();
    // The tutorial guide's steps as a player follows them: its taps, and
    // nothing while a step is still coming up (the mask takes the touches).
    const GuideRequest ask = guideRequest(*board);
    if (ask.kind == GuideRequest::Wait) return;
    if (ask.kind == GuideRequest::Tap) {
        tap(ask.point.x, ask.point.y);
        ++guideTaps_;
        return;
    }
    BotMove move;
    // A board without a move is the board's to shuffle or lose; nothing to do.
    if (!player_.choose(*board, move)) return;
    // Both ends are fixed when the finger goes down, and the two later phases reuse them.
    dragFrom_ = board->worldPositionForMapLoction(move.from);
    dragTo_ = board->worldPositionForMapLoction(move.to);
    d->dispatchTouch(eng::EventTouch::Code::Began, 1, dragFrom_);
    ++touches_;
    dragPhase_ = 1;
}

}  // namespace larder
