/*
 * Plays both scenes inside a third one: the transition holds a reference to each, forwards enter
 * and exit callbacks to them, and draws them together until finish() asks the director for the
 * incoming scene. Event dispatch is off from the transition's onEnter to its onExit. A subclass
 * adds its effect in onEnter and ends it with finish(); the fade does this with a coloured layer
 * whose action sequence swaps the scenes halfway. The base onEnter must run first, since it enters
 * the incoming scene.
 */
#include "engine/core/Transition.h"

#include "engine/core/CompositeActions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/core/Layer.h"

namespace eng {

namespace {
constexpr int kFadeLayerTag = 0x7ADE;
}

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    auto* t = new TransitionScene();
    if (!t->initWithDuration(duration, inScene)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    // A null incoming scene is refused before anything is retained; the members are still null
    // then, so the destructor releases nothing.
    if (!inScene || !Scene::init()) return false;
    Director* d = Director::getInstance();
    duration_ = duration;
    inScene_ = inScene;
    inScene_->retain();
    outScene_ = d->getRunningScene();
    if (!outScene_) {
        // Nothing to leave: an empty scene stands in for the outgoing one.
        outScene_ = Scene::create();
    }
    outScene_->retain();
    // Replacing the running scene with itself is refused. Both references are already taken by
    // now, and the destructor that create() triggers gives them back.
    return inScene_ != outScene_;
}

TransitionScene::~TransitionScene() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    // Completes the exit begun in onEnter, where the outgoing scene got only its first callback.
    outScene_->onExit();
    inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (sendCleanupToScene_) outScene_->cleanup();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (inSceneOnTop_) {
        outScene_->visit(renderer, parentTransform);
        inScene_->visit(renderer, parentTransform);
    } else {
        inScene_->visit(renderer, parentTransform);
        outScene_->visit(renderer, parentTransform);
    }
    // The transition's own children are visited after both scenes, which puts the fade's veil in
    // front of them.
    Scene::visit(renderer, parentTransform);
}

void TransitionScene::hideOutShowIn() {
    inScene_->setVisible(true);
    outScene_->setVisible(false);
}

void TransitionScene::finish() {
    // A second call would ask the director to replace the scene again.
    if (finished_) return;
    finished_ = true;
    inScene_->setVisible(true);
    // An effect may have moved, scaled or turned the incoming scene, so it is put back to its
    // neutral placement before it runs alone.
    inScene_->setPosition(0, 0);
    inScene_->setScale(1.0f);
    inScene_->setRotation(0);
    outScene_->setVisible(false);
    Director* d = Director::getInstance();
    sendCleanupToScene_ = d->isSendCleanupToScene();
    d->replaceScene(inScene_);
}

TransitionFade* TransitionFade::create(float duration, Scene* inScene) {
    return create(duration, inScene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* inScene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (!t->initWithDuration(duration, inScene, color)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool TransitionFade::initWithDuration(float duration, Scene* inScene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, inScene)) return false;
    color_ = color;
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    // Hidden until the midpoint; otherwise the incoming scene, on top by default, would show from
    // the first frame.
    inScene_->setVisible(false);
    LayerColor* veil = LayerColor::create(Color4B(color_, 0));
    addChild(veil, 0, kFadeLayerTag);
    // With a duration of 1, the veil turns opaque over 0.5, the scenes swap behind it, it clears
    // over another 0.5, and then finish() runs.
    veil->runAction(Sequence::create({FadeIn::create(duration_ / 2),
                                      CallFunc::create([this] { hideOutShowIn(); }),
                                      FadeOut::create(duration_ / 2),
                                      CallFunc::create([this] { finish(); })}));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    removeChildByTag(kFadeLayerTag, false);
}

}  // namespace eng
