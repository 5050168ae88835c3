#include "app/SceneManager.h"

#include <map>
#include <memory>

#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "app/TransitionSpine.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
SceneManager*& slot() {
    static SceneManager* instance = nullptr;
    return instance;
}

std::map<int, SceneManager::LayerMaker>& makers() {
    static std::map<int, SceneManager::LayerMaker> registered;
    return registered;
}

eng::Node* whiteLayer() { return eng::LayerColor::create(eng::Color4B(255, 255, 255, 255)); }
}  // namespace

SceneManager* SceneManager::getInstance() {
    if (slot() == nullptr) slot() = new SceneManager();
    return slot();
}

void SceneManager::registerScene(SceneTag tag, LayerMaker maker) {
    if (maker)
        makers()[tag] = std::move(maker);
    else
        makers().erase(tag);
}

bool SceneManager::hasScene(SceneTag tag) { return makers().count(tag) > 0; }

void SceneManager::destroyInstance() {
    delete slot();
    slot() = nullptr;
}

void SceneManager::goScene(SceneTag tag, bool withCloud) {
    if (!withCloud) {
        goScene(tag, static_cast<eng::SkeletonAnimation*>(nullptr));
        return;
    }
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* running = director->getRunningScene();
    eng::SkeletonAnimation* cloud =
        running == nullptr ? nullptr
                           : SpineDataCache::getInstance()->createAnimationWithBinary(kCloudSkeleton, kCloudAtlas, 1.0f);
    if (cloud == nullptr) {
        // No clouds to show (or no scene to show them on): switch with a fade.
        goScene(tag, static_cast<eng::SkeletonAnimation*>(nullptr));
        return;
    }
    const eng::Vec2 origin = director->getVisibleOrigin();
    const eng::Size size = director->getVisibleSize();
    cloud->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
    cloud->setGlobalZOrder(1.0f);
    running->addChild(cloud);
    cloud->retain();  // held until the switch takes it over
    eng::TrackEntry* entry = cloud->setAnimation(0, kCloudClose, false);
    // The listener stays on the cloud (it must not be replaced from inside
    // itself); the flag makes the switch happen once.
    auto done = std::make_shared<bool>(false);
    auto closed = [this, tag, cloud, done] {
        if (*done) return;
        *done = true;
        if (currentSceneTag_ == tag) {
            // A refused switch must not leave closed clouds over the screen;
            // they leave outside the animation's own callback.
            cloud->runAction(eng::Sequence::create(eng::DelayTime::create(0.01f), eng::RemoveSelf::create()));
        } else {
            goScene(tag, cloud);
        }
        cloud->release();
    };
    if (entry == nullptr) {
        // The closing animation is missing: carry on instead of waiting for
        // an end that never comes.
        closed();
        return;
    }
    cloud->setCompleteListener([closed](eng::TrackEntry* e) {
        if (e->getTrackIndex() == 0) closed();
    });
}

void SceneManager::goScene(SceneTag tag, eng::SkeletonAnimation* cloud) {
    if (tag == currentSceneTag_) return;
    preSceneTag_ = currentSceneTag_;
    currentSceneTag_ = tag;
    auto [layer, duration] = getNextLayer(tag);
    eng::Scene* scene = wrap(layer);
    eng::Director* director = eng::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
        return;
    }
    if (cloud != nullptr) {
        if (eng::Scene* t = TransitionSpine::create(cloud, kCloudOpen, scene)) {
            director->replaceScene(t);
            return;
        }
    }
    const eng::Color3B colour = preSceneTag_ == Game ? eng::Color3B::BLACK : eng::Color3B::WHITE;
    eng::Scene* fade = eng::TransitionFade::create(duration, scene, colour);
    director->replaceScene(fade != nullptr ? fade : scene);
}

void SceneManager::goStageScene(bool withCloud) {
    goScene(GameData::getInstance()->spMode ? StageSP : StageNormal, withCloud);
}

std::pair<eng::Node*, float> SceneManager::getNextLayer(SceneTag tag) const {
    const float mapFade = preSceneTag_ == Game ? 0.5f : 1.0f;
    float fade = 1.0f;
    switch (tag) {
        case StageNormal:
        case StageSP: fade = mapFade; break;
        case Loading: fade = 0.5f; break;
        default: break;
    }
    auto maker = makers().find(tag);
    if (maker == makers().end()) return {whiteLayer(), 1.0f};
    return {maker->second(), fade};
}

eng::Scene* SceneManager::wrap(eng::Node* layer) {
    eng::Scene* scene = eng::Scene::create();
    // A screen that could not be built shows plain white rather than nothing.
    scene->addChild(layer != nullptr ? layer : whiteLayer());
    return scene;
}

}  // namespace larder
