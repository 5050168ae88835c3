#pragma once
// Type-specific clean-up of pooled nodes. The pools serve every node kind
// with one implementation, so the kinds that carry extra running state are
// recognised at run time here.
namespace eng {
class Node;
}

namespace larder {

// Called when a waiting node is handed out again: a particle system
// restarts its emission from the beginning; a skeleton goes back to its
// setup pose at time scale 1, without the listeners of its last use.
void resetPooledNodeForReuse(eng::Node* node);

// Called when a node comes back to its pool: a particle system stops
// emitting.
void resetPooledNodeOnReturn(eng::Node* node);

// Pauses or resumes the node and its whole subtree (actions and
// schedules): a waiting node must not run anything, and a node handed out
// runs again as a whole.
void pausePooledNodeTree(eng::Node* node);
void resumePooledNodeTree(eng::Node* node);

}  // namespace larder
