#pragma once
// A pool of nodes that stay its own children: the pool sits where the nodes
// are drawn, hands them out visible and running, and takes them back hidden
// and paused with the state of their last use cleared.
//
// The pool holds one reference on every node it knows (waiting or handed
// out), so a node that someone removes from the tree while it is in use is
// still alive when it comes back. A node returned twice is taken once.
#include <algorithm>
#include <functional>
#include <list>
#include <vector>

#include "engine/core/Node.h"
#include "util/PooledNodeReset.h"

namespace larder {

template <class T>
class NodeFreeList : public eng::Node {
public:
    using Factory = std::function<T*()>;

    // A pool with `count` nodes made in advance, all waiting.
    static NodeFreeList* create(Factory factory, int count) {
        return eng::createAndInit<NodeFreeList>(std::move(factory), count);
    }

    using eng::Node::init;
    bool init(Factory factory, int count) {
        if (!eng::Node::init()) return false;
        factory_ = std::move(factory);
        for (int i = 0; i < count; ++i) getNode();
        std::vector<T*> made(used_.begin(), used_.end());
        for (T* node : made) recycle(node);
        return true;
    }

    ~NodeFreeList() override {
        for (T* node : free_) node->release();
        for (T* node : used_) node->release();
    }

    // The last node returned, else a new one from the factory; null when
    // the pool is empty and has no factory (nothing is recorded then).
    T* getNode() {
        T* node = nullptr;
        if (free_.empty()) {
            if (!factory_) return nullptr;
            node = factory_();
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
        return node;
    }

    // Takes a node back; null and a node already waiting are ignored.
    void recycle(T* node) {
        if (!node || isFree(node)) return;
        const bool known = std::find(used_.begin(), used_.end(), node) != used_.end();
        if (!known) node->retain();
        if (!node->getParent()) addChild(node);
        node->setVisible(false);
        node->stopAllActions();
        node->setTag(eng::Node::kInvalidTag);
        pausePooledNodeTree(node);
        node->setOpacity(255);
        free_.push_back(node);
        used_.remove(node);
        resetPooledNodeOnReturn(node);
    }

    // Entering a scene resumes every child, which would wake the waiting
    // nodes: put them back to sleep.
    void onEnter() override {
        eng::Node::onEnter();
        pauseWaiting();
    }
    void onEnterTransitionDidFinish() override {
        eng::Node::onEnterTransitionDidFinish();
        pauseWaiting();
    }

    const std::vector<T*>& getFreeNodes() const { return free_; }
    const std::list<T*>& getUsedNodes() const { return used_; }
    bool isFree(const T* node) const { return std::find(free_.begin(), free_.end(), node) != free_.end(); }

private:
    void pauseWaiting() {
        for (T* node : free_) pausePooledNodeTree(node);
    }

    Factory factory_;
    std::vector<T*> free_;  // waiting, last in first out
    std::list<T*> used_;    // handed out
};

}  // namespace larder
