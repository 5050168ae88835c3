#include "util/PooledNodeReset.h"

#include "engine/core/Node.h"

namespace larder {

void resetPooledNodeForReuse(eng::Node* node) {
    if (!node) return;
    // Particle systems and skeletons are recognised here once the engine
    // has them; plain nodes need nothing beyond what the pools reset.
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
