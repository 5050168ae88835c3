/*
 * Shows a full-screen notice picture on black, then lets a timed action of its own change to the
 * logo scene, with no input handled here.
 */
#include "scenes/GameAdviceScene.h"

#include "app/SceneManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "scenes/ScenePicture.h"

namespace larder {

GameAdviceScene* GameAdviceScene::create() { return eng::createAndInit<GameAdviceScene>(); }

bool GameAdviceScene::init() {
    if (!Layer::init()) return false;
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 255)));
    addPicture(this, "extres/game_advice.png", {size.width / 2, size.height / 2});
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kShowTime),
         eng::CallFunc::create([] { SceneManager::getInstance()->goScene(Logo, false); })}));
    // The event is counted only while no save data file exists, so later starts with a save add
    // nothing.
    if (!larder::SaveManager::getInstance()->isExistDataFile()) larder::Statistics::getInstance()->onEvent("advice");
    return true;
}

}  // namespace larder
