#pragma once
// A transition that carries a closed cloud animation from the outgoing scene
// into the switch: the new scene is entered under the clouds, the clouds open,
// and when they have opened the new scene takes over. A cloud that cannot
// play the opening animation finishes the switch at once instead of leaving
// the game under a transition that never ends.
#include <string>

#include "engine/core/Transition.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

class TransitionSpine : public eng::TransitionScene {
public:
    static constexpr const char* kDelayKey = "delayCloud";
    static constexpr float kOpenDelay = 0.1f;

    static TransitionSpine* create(eng::SkeletonAnimation* cloud, const std::string& name, eng::Scene* scene);
    bool init(eng::SkeletonAnimation* cloud, const std::string& name, eng::Scene* scene);

    void onEnter() override;

    eng::SkeletonAnimation* getCloud() const { return cloud_; }
    const std::string& getAnimationName() const { return name_; }

private:
    void openClouds();
    void cloudsOpened();

    eng::SkeletonAnimation* cloud_ = nullptr;  // a child of the transition
    std::string name_;
    bool opened_ = false;
};

}  // namespace larder
