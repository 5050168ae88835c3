/*
 * Recognises the current screen by the type of the running scene's direct children and turns that
 * into at most one tap per act() call. The start button must be tapped before the map is looked
 * at, and a flag for each of the two taps keeps it from being sent again. While a transition runs
 * no layer is found, so the bot waits for a later call.
 */
#include "app/FlowBot.h"

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "scenes/CoverScene2.h"
#include "scenes/GameAdviceScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/LogoScene.h"
#include "scenes/TemporaryGameScene.h"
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
    // Tested before the layers: runningLayer finds none during a transition, and the name would
    // come out as "other".
    if (dynamic_cast<eng::TransitionScene*>(scene) != nullptr) return "transition";
    if (runningLayer<LogoScene>()) return "logo";
    if (runningLayer<GameAdviceScene>()) return "advice";
    if (runningLayer<CoverScene2>()) return "cover";
    if (runningLayer<TemporaryMapScene>()) return "map";
    if (runningLayer<LoadingScene>()) return "loading";
    if (runningLayer<TemporaryGameScene>()) return "game";
    return "other";
}

void FlowBot::tap(float x, float y) {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    // Both halves use touch id 1 and the same point, so they form one tap, counted once.
    d->dispatchTouch(eng::EventTouch::Code::Began, 1, {x, y});
    d->dispatchTouch(eng::EventTouch::Code::Ended, 1, {x, y});
    ++touches_;
}

void FlowBot::act() {
    if (!startTapped_) {
        CoverScene2* cover = runningLayer<CoverScene2>();
        eng::Node* button = cover != nullptr ? cover->getStartButton() : nullptr;
        // At opacity 254 the button is still fading in; the flag stays unset and the next call
        // tries again.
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

}  // namespace larder
