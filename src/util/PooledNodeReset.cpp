#include "util/PooledNodeReset.h"

#include "engine/core/Node.h"
#include "engine/media/particles/ParticleSystem.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

void resetPooledNodeForReuse(eng::Node* node) {
    if (auto* particles = dynamic_cast<eng::ParticleSystem*>(node)) {
        particles->resetSystem();
    } else if (auto* skeleton = dynamic_cast<eng::SkeletonAnimation*>(node)) {
        // Listeners of the last use would call into whoever used it then; they
        // go first, so that ending the old tracks calls none of them.
        skeleton->setStartListener(nullptr);
        skeleton->setCompleteListener(nullptr);
        skeleton->setEndListener(nullptr);
        skeleton->setEventListener(nullptr);
        skeleton->clearTracks();
        skeleton->setTimeScale(1);
        skeleton->setToSetupPose();
    }
}

void resetPooledNodeOnReturn(eng::Node* node) {
    if (auto* particles = dynamic_cast<eng::ParticleSystem*>(node)) particles->stopSystem();
}

void pausePooledNodeTree(eng::Node* node) {
    if (!node) return;
    node->pause();
    for (eng::Node* child : node->getChildren()) pausePooledNodeTree(child);
}

void resumePooledNodeTree(eng::Node* node) {
    if (!node) return;
    node->resume();
    for (eng::Node* child : node->getChildren()) resumePooledNodeTree(child);
}

}  // namespace larder
