#pragma once
// A pool of nodes that live under other parents while in use: a node is
// attached to a parent when handed out and moved back under the pool, hidden
// and paused, when it is detached.
//
// Like NodeFreeList it holds one reference on every node it knows, ignores a
// node detached twice, and pauses waiting nodes whole (actions and
// schedules). Every node's place in the two lists is indexed, so handing
// out and taking back cost the same however many nodes the pool holds.
#include <functional>
#include <iterator>
#include <list>
#include <unordered_map>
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
            slots_[node] = Slot{true, {}};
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
        slots_[node] = Slot{false, std::prev(used_.end())};
        if (parent) changeParent(node, parent);
        return node;
    }

    // Takes a node back under the pool; null and a node already waiting
    // are ignored.
    void detachNode(T* node) {
        if (!node || isFree(node)) return;
        const bool known = slots_.count(node) > 0;
        if (!known) node->retain();
        node->setVisible(false);
        node->setRotation(0);
        node->setTag(eng::Node::kInvalidTag);
        node->setLocalZOrder(0);
        changeParent(node, this);
        pausePooledNodeTree(node);
        free_.push_back(node);
        Slot& slot = slots_[node];  // looked up again: the moves above may have run pool calls
        if (known) used_.erase(slot.used);
        slot = Slot{true, {}};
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
    bool isFree(const T* node) const {
        auto slot = slots_.find(node);
        return slot != slots_.end() && slot->second.free;
    }

private:
    void pauseWaiting() {
        for (T* node : free_) pausePooledNodeTree(node);
    }

    Factory factory_;
    std::vector<T*> free_;
    std::list<T*> used_;
    // Where each node the pool holds is: waiting, or at its place in used_.
    struct Slot {
        bool free = true;
        typename std::list<T*>::iterator used;
    };
    std::unordered_map<const T*, Slot> slots_;
};

}  // namespace larder
