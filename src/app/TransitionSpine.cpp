/*
 * The switch runs in a fixed order: init takes over the cloud, onEnter waits kOpenDelay,
 * openClouds starts the animation, and cloudsOpened swaps the scenes and finishes. The last step
 * is reached from the completion listener, or directly when no animation could start.
 */
#include "app/TransitionSpine.h"

#include "engine/core/Director.h"

namespace larder {

TransitionSpine* TransitionSpine::create(eng::SkeletonAnimation* cloud, const std::string& name, eng::Scene* scene) {
    return eng::createAndInit<TransitionSpine>(cloud, name, scene);
}

bool TransitionSpine::init(eng::SkeletonAnimation* cloud, const std::string& name, eng::Scene* scene) {
    if (!initWithDuration(0, scene)) return false;
    name_ = name;
    if (cloud != nullptr) {
        // Holds the cloud across the gap between leaving its old parent and joining this one;
        // without it the removal could free it.
        cloud->retain();
        cloud->removeFromParentAndCleanup(false);
        addChild(cloud);
        cloud->release();
        cloud_ = cloud;
    }
    return true;
}

void TransitionSpine::onEnter() {
    eng::TransitionScene::onEnter();
    scheduleOnce([this](float) { openClouds(); }, kOpenDelay, kDelayKey);
}

void TransitionSpine::openClouds() {
    eng::TrackEntry* entry = cloud_ != nullptr ? cloud_->setAnimation(0, name_, false) : nullptr;
    if (entry == nullptr) {
        // Nothing to wait for: a missing opening animation must not hold the
        // game inside the transition.
        cloudsOpened();
        return;
    }
    cloud_->setCompleteListener([this](eng::TrackEntry* e) {
        if (e->getTrackIndex() == 0) cloudsOpened();
    });
}

void TransitionSpine::cloudsOpened() {
    // finish must run once, however often completion is reported.
    if (opened_) return;
    opened_ = true;
    hideOutShowIn();
    finish();
}

}  // namespace larder
