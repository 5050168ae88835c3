#include "start/SceneCatalog.h"

#include "app/SceneManager.h"
#include "scenes/CoverScene2.h"
#include "scenes/GameAdviceScene.h"
#include "scenes/GameScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/LogoScene.h"
#include "scenes/TemporaryMapScene.h"

namespace larder {

void registerGameScenes() {
    SceneManager::registerScene(Advice, [] { return GameAdviceScene::create(); });
    SceneManager::registerScene(Logo, [] { return LogoScene::create(); });
    SceneManager::registerScene(Cover, [] { return CoverScene2::create(); });
    // Until the level maps exist, both stages show the temporary map.
    SceneManager::registerScene(StageNormal, [] { return TemporaryMapScene::create(false); });
    SceneManager::registerScene(StageSP, [] { return TemporaryMapScene::create(true); });
    SceneManager::registerScene(Loading, [] { return LoadingScene::create(); });
    // The game-play layer inside the scene that leads back to the map.
    SceneManager::registerScene(Game, [] { return GameScene::create(); });
}

}  // namespace larder
