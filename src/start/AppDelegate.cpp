/*
 * Sets up the display and opens the first scene at launch, then halts and restarts the frame loop
 * and ticket recovery as the app leaves and returns to the foreground.
 */
#include "start/AppDelegate.h"

#include "start/SceneCatalog.h"

#include "app/SceneManager.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "profile/TicketRecoverManager.h"
#include "util/LocalNotificationManager.h"

namespace larder {

namespace {
// One shared set of attributes, all zero until initGLContextAttrs fills it, so that call must come
// before getGLContextAttrs is read.
GLContextAttrs& attrs() {
    static GLContextAttrs a{0, 0, 0, 0, 0, 0};
    return a;
}
}  // namespace

void AppDelegate::initGLContextAttrs() { attrs() = GLContextAttrs{8, 8, 8, 8, 24, 8}; }

const GLContextAttrs& AppDelegate::getGLContextAttrs() { return attrs(); }

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    director->setAnimationInterval(kFrameInterval);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ShowAll);
    // The scenes are registered before the first goScene, which asks for one of them by its id.
    registerGameScenes();
    SceneManager::getInstance()->goScene(Logo, false);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    larder::TicketRecoverManager::getInstance()->pause();
    GameData::getInstance()->sendEnergyAlert();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    larder::TicketRecoverManager::getInstance()->resume();
    // Once the player is back, notifications left from the time in the background no longer apply.
    larder::LocalNotificationManager::getInstance()->removeAllNotifications();
}

}  // namespace larder
