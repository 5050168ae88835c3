/*
 * Launches the game in a host process and tears it down again. startGame checks the package,
 * points the file utilities at both folders, seeds the generators and makes the delegate; then it
 * either hands over to the delegate's own launch or does the set-up itself and goes straight to a
 * level or screen. stopGame undoes this, so that startGame can run again in the same process.
 */
#include "start/GameStart.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "start/AppDelegate.h"
#include "app/AppInit.h"
#include "start/SceneCatalog.h"
#include "app/GameAudioPlayer.h"
#include "app/SceneManager.h"
#include "archive/ExtractResource.h"
#include "archive/MPQFileUtils.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RandomSource.h"
#include "panels/Payment.h"
#include "scenes/GameScene.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
// Empty until startGame fills it and again after stopGame, so getAppDelegate returns null outside
// a run.
std::unique_ptr<AppDelegate>& delegateSlot() {
    static std::unique_ptr<AppDelegate> delegate;
    return delegate;
}

// An empty path stays empty instead of becoming "/", which would turn a relative look-up into one
// from the root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// The developer entry skips the cover, so it copies the archive itself. A
// copy that fails is noted; mounting then reads the package's archive.
void extractNow() {
    // The archive goes first and a failure ends the loop, so the version file is not copied after
    // a failed archive copy.
    for (const std::string& name : {std::string(kArchiveName), std::string(kArchiveVersionName)}) {
        CProgressData progress;
        std::string why;
        if (!extractFromPackage(name, &progress, &why)) return;
    }
}
}  // namespace

bool startGame(const StartOptions& options, std::string* error) {
    const std::string package = withSlash(options.packageDir);
    if (!eng::FileUtils::isFileExistOnDisk(package + kArchiveName)) {
        if (error) *error = "no " + std::string(kArchiveName) + " in the package folder " + options.packageDir;
        return false;
    }
    // Absolute, so that every later look-up of the copy finds it on disk
    // rather than under the package folder.
    std::error_code ec;
    const std::string writable = withSlash(std::filesystem::absolute(options.writableDir, ec).lexically_normal().string());
    if (!eng::FileUtils::createDirectory(writable)) {
        if (error) *error = "cannot make the writable folder " + options.writableDir;
        return false;
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(package);
    files->setPackagePath(package);
    files->setWritablePath(writable);

    eng::Director* director = eng::Director::getInstance();
    director->getRandom()->seed(options.seed);
    ::srand48(static_cast<long>(options.seed));
    GameScene::setBoardSeed(options.boardSeed);

    delegateSlot() = std::make_unique<AppDelegate>();
    AppDelegate* app = delegateSlot().get();
    app->initGLContextAttrs();
    // Scene tags count from 0, hence the test for a negative scene: scene 0 with level 0 still
    // takes the direct way below.
    if (options.level <= 0 && options.scene < 0) return app->applicationDidFinishLaunching();

    director->setAnimationInterval(AppDelegate::kFrameInterval);
    director->setDesignResolutionSize(AppDelegate::kDesignWidth, AppDelegate::kDesignHeight,
                                      eng::ResolutionPolicy::ShowAll);
    if (shouldExtraResource()) extractNow();
    appInit();
    Payment::getInstance()->attach();
    GameData* play = GameData::getInstance();
    // Without a level both fields keep what GameData already holds.
    if (options.level > 0) {
        play->currentLevelId = options.level;
        play->spMode = options.special;
    }
    registerGameScenes();
    // A scene wins over a level when both are given, though the level stays set for it. A tag
    // nobody registered falls back to the loading screen.
    if (options.scene >= 0 && SceneManager::hasScene(static_cast<SceneTag>(options.scene)))
        SceneManager::getInstance()->goScene(static_cast<SceneTag>(options.scene), false);
    else
        SceneManager::getInstance()->goScene(Loading, false);
    return true;
}

AppDelegate* getAppDelegate() { return delegateSlot().get(); }

// Pointers got from getAppDelegate dangle after this, since the delegate is destroyed here.
void stopGame() {
    eng::Director::reset();
    SceneManager::destroyInstance();
    GameAudioPlayer::destroyInstance();
    SpineDataCache::destroyInstance();
    DBCManage::release();
    MPQFileUtils::uninstall();
    resetAppInit();
    archiveCopyNotes() = {};
    GameScene::setBoardSeed(0);
    delegateSlot().reset();
}

}  // namespace larder
