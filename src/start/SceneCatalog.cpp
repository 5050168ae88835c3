/*
 * Fills the scene manager's table with one factory per screen tag. Nothing is built here: a
 * factory runs when its screen is asked for, and its create result is passed on, null included.
 */
#include "start/SceneCatalog.h"

#include "app/SceneManager.h"
#include "scenes/Copyright.h"
#include "scenes/CoverScene2.h"
#include "scenes/GameAdviceScene.h"
#include "scenes/GameScene.h"
#include "scenes/LoadingScene.h"
#include "map/StageSceneNormal.h"
#include "map/StageSceneSP.h"
#include "map/StageScrollBaseLayer.h"
#include "scenes/LogoScene.h"
#include "scenes/RecipeScene.h"

namespace larder {

void registerGameScenes() {
    SceneManager::registerScene(Advice, [] { return GameAdviceScene::create(); });
    SceneManager::registerScene(Logo, [] { return LogoScene::create(); });
    SceneManager::registerScene(Cover, [] { return CoverScene2::create(); });
    // The maps carry the copyright notice of the front scenes.
    auto withNotice = [](StageBase* map) -> eng::Node* {
        // A map that could not be made is passed on as null, and one whose notice fails is still
        // shown, without it.
        if (map != nullptr)
            if (Copyright* notice = Copyright::create()) map->addChild(notice, 30);
        return map;
    };
    // The helper is captured by copy because the factory outlives this function; a reference would
    // dangle.
    SceneManager::registerScene(StageNormal, [withNotice] { return withNotice(StageSceneNormal::create()); });
    SceneManager::registerScene(StageSP, [withNotice] { return withNotice(StageSceneSP::create()); });
    SceneManager::registerScene(StageScroll, [] { return StageScrollLayer::create(); });
    SceneManager::registerScene(Loading, [] { return LoadingScene::create(); });
    SceneManager::registerScene(Recipe, [] { return RecipeScene::create(); });
    // The game-play layer inside the scene that leads back to the map.
    SceneManager::registerScene(Game, [] { return GameScene::create(); });
}

}  // namespace larder
