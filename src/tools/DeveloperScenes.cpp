/*
 * Adds the two developer screens to the scene manager and a key listener that switches between
 * them. The keys work by tag, so the screens have to be registered before the keys can open them.
 */
#include "tools/DeveloperScenes.h"

#include "app/SceneManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "tools/DetectionTmxScene.h"
#include "tools/TestTmxScene.h"

namespace larder {

void registerDeveloperScenes() {
    SceneManager::registerScene(DetectionTmx, [] { return DetectionTmxScene::create(); });
    SceneManager::registerScene(TestTmx, [] { return TestTmxScene::create(); });
}

eng::EventListener* addDeveloperSceneKeys() {
    eng::Director* director = eng::Director::getInstance();
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](eng::KeyCode key, eng::Event*) {
        // Looked up on each key release instead of being captured, because the listener can
        // outlive a scene manager.
        SceneManager* scenes = SceneManager::getInstance();
        const int current = scenes->getCurrentSceneTag();
        // Limits the back key to these two screens; elsewhere it is left to the scene's own
        // handling.
        const bool inDeveloperScene = current == DetectionTmx || current == TestTmx;
        if (key == eng::KeyCode::F9 && current != DetectionTmx)
            scenes->goScene(DetectionTmx, false);
        else if (key == eng::KeyCode::F10 && current != TestTmx)
            scenes->goScene(TestTmx, false);
        else if (key == eng::KeyCode::Back && inDeveloperScene)
            scenes->goStageScene(false);
    };
    // After every scene's own keys (the map's back key is at -1).
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 10);
    return keys;
}

}  // namespace larder
