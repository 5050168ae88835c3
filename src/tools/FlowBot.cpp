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
#include "scenes/TemporaryMapScene.h"

namespace larder {

namespace {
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
    if (dynamic_cast<eng::TransitionScene*>(scene) != nullptr) return "transition";
    if (runningLayer<LogoScene>()) return "logo";
    if (runningLayer<GameAdviceScene>()) return "advice";
    if (runningLayer<CoverScene2>()) return "cover";
    if (runningLayer<TemporaryMapScene>()) return "map";
    if (runningLayer<LoadingScene>()) return "loading";
    if (runningLayer<GameScene>()) return "game";
    return "other";
}

void FlowBot::tap(float x, float y) {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouch(eng::EventTouch::Code::Began, 1, {x, y});
    d->dispatchTouch(eng::EventTouch::Code::Ended, 1, {x, y});
    ++touches_;
}

void FlowBot::act() {
    // In a level (also one entered straight, without cover and map).
    if (dragPhase_ != 0 || runningLayer<GameScene>() != nullptr) {
        playLevel();
        return;
    }
    if (!startTapped_) {
        CoverScene2* cover = runningLayer<CoverScene2>();
        eng::Node* button = cover != nullptr ? cover->getStartButton() : nullptr;
        if (button != nullptr && button->getOpacity() == 255) {
            tap(button->getPositionX(), button->getPositionY());
            startTapped_ = true;
        }
        return;
    }
    if (!levelTapped_ && runningLayer<TemporaryMapScene>() != nullptr) {
        const eng::Vec2 at = TemporaryMapScene::levelButtonCentre(level_);
        tap(at.x, at.y);
        levelTapped_ = true;
    }
}

bool FlowBot::levelWaitsForMove() {
    GameScene* game = runningLayer<GameScene>();
    const MatchThreeChessBoard* board = game != nullptr ? game->getBoard() : nullptr;
    return board != nullptr && !game->isLeaving() && game->getPausePanel() == nullptr &&
           game->getResultCaption() == nullptr && !board->isMoving() && !board->getOutcome().ended &&
           board->getActionList()->isEmpty();
}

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
        ++moves_;
        return;
    }
    if (!levelWaitsForMove()) return;
    const MatchThreeChessBoard* board = runningLayer<GameScene>()->getBoard();
    BotMove move;
    // A board without a move is the board's to shuffle or lose; nothing to do.
    if (!player_.choose(*board, move)) return;
    dragFrom_ = board->worldPositionForMapLoction(move.from);
    dragTo_ = board->worldPositionForMapLoction(move.to);
    d->dispatchTouch(eng::EventTouch::Code::Began, 1, dragFrom_);
    ++touches_;
    dragPhase_ = 1;
}

}  // namespace larder
