#pragma once
// A pool of nodes that live under other parents while in use: a node is
// attached to a parent when handed out and moved back under the pool, hidden
// and paused, when it is detached.
//
// Like NodeFreeList it holds one reference on every node it knows, ignores a
// node detached twice, and pauses waiting nodes whole (actions and
// schedules).
#include <algorithm>
#include <functional>
#include <list>
#include <vector>

#include "engine/core/Node.h"
#include "util/PooledNodeReset.h"

namespace larder {

template <class T>
class NodeFreeListDP : public eng::Node {
public:
    using Factory = std::function<T*()>;

    // Null without a factory or when the factory fails.
    static NodeFreeListDP* create(Factory factory, int count) {
        return eng::createAndInit<NodeFreeListDP>(std::move(factory), count);
    }

    using eng::Node::init;
    bool init(Factory factory, int count) {
        if (!factory || !eng::Node::init()) return false;
        factory_ = std::move(factory);
        for (int i = 0; i < count; ++i) {
            T* node = factory_();
            if (!node) return false;
            node->retain();
            node->setVisible(false);
            addChild(node);
            pausePooledNodeTree(node);
            free_.push_back(node);
        }
        return true;
    }

    ~NodeFreeListDP() override {
        for (T* node : free_) node->release();
        for (T* node : used_) node->release();
    }

    // A waiting node (last returned first) or a new one, visible and
    // running, under `parent` when one is given. Null only when the factory
    // fails.
    T* attachNode(eng::Node* parent = nullptr) {
        T* node = nullptr;
        if (free_.empty()) {
            node = factory_ ? factory_() : nullptr;
            if (!node) return nullptr;
            node->retain();
            addChild(node);
        } else {
            node = free_.back();
            free_.pop_back();
            // Taken out of the tree while it waited: back under the pool.
            if (!node->getParent()) addChild(node);
        }
        node->setVisible(true);
        resumePooledNodeTree(node);
        resetPooledNodeForReuse(node);
        used_.push_back(node);
        if (parent) changeParent(node, parent);
        return node;
    }

    // Takes a node back under the pool; null and a node already waiting
    // are ignored.
    void detachNode(T* node) {
        if (!node || isFree(node)) return;
        const bool known = std::find(used_.begin(), used_.end(), node) != used_.end();
        if (!known) node->retain();
        node->setVisible(false);
        node->setRotation(0);
        node->setTag(eng::Node::kInvalidTag);
        node->setLocalZOrder(0);
        changeParent(node, this);
        pausePooledNodeTree(node);
        free_.push_back(node);
        used_.remove(node);
        resetPooledNodeOnReturn(node);
    }

    // Moves the node without cleanup (its actions and schedules survive);
    // nothing when newParent is null or already the parent.
    void changeParent(eng::Node* node, eng::Node* newParent) {
        if (!node || !newParent || node->getParent() == newParent) return;
        eng::RefPtr<eng::Node> hold(node);
        node->removeFromParentAndCleanup(false);
        newParent->addChild(node);
    }

    std::vector<T*> getUseNodes() const { return {used_.begin(), used_.end()}; }

    void onEnter() override {
        eng::Node::onEnter();
        pauseWaiting();
    }
    void onEnterTransitionDidFinish() override {
        eng::Node::onEnterTransitionDidFinish();
        pauseWaiting();
    }

    const std::vector<T*>& getFreeNodes() const { return free_; }
    bool isFree(const T* node) const { return std::find(free_.begin(), free_.end(), node) != free_.end(); }

private:
    void pauseWaiting() {
        for (T* node : free_) pausePooledNodeTree(node);
    }

    Factory factory_;
    std::vector<T*> free_;
    std::list<T*> used_;
};

}  // namespace larder
