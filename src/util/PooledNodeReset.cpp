#include "util/PooledNodeReset.h"

#include "engine/core/Node.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

void resetPooledNodeForReuse(eng::Node* node) {
    if (!node) return;
    if (auto* skeleton = dynamic_cast<eng::SkeletonAnimation*>(node)) {
        // Listeners go first, so that ending the old tracks calls none of them.
        skeleton->setStartListener({});
        skeleton->setCompleteListener({});
        skeleton->setEndListener({});
        skeleton->setEventListener({});
        skeleton->clearTracks();
        skeleton->setTimeScale(1);
        skeleton->setToSetupPose();
    }
    // Particle systems are recognised here once the engine has them; plain
    // nodes need nothing beyond what the pools reset.
}

void resetPooledNodeOnReturn(eng::Node* node) {
    if (!node) return;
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
