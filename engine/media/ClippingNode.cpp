/*
 * Limits the drawing of a node's children to the area of a second node, the stencil. Since the
 * stencil is not a child, the base class does not reach it, and each lifecycle callback is passed
 * on by hand. visit() queues the commands in a fixed order: begin, the stencil's own drawing,
 * apply, the children, end.
 */
#include "engine/media/ClippingNode.h"

#include <algorithm>

#include "engine/core/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create() { return createAndInit<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return createAndInit<ClippingNode>(stencil); }

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() = default;

void ClippingNode::setStencil(Node* stencil) {
    // Setting the same stencil again must not make it exit and enter once more.
    if (stencil == stencil_.get()) return;
    // The old stencil leaves while it is still held, since the assignment below may drop its last
    // reference.
    if (stencil_ && stencil_->isRunning()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    stencil_ = stencil;
    // A stencil set on a running node has missed the earlier callbacks, so it is caught up to the
    // node's current state.
    if (stencil_ && running_) {
        stencil_->onEnter();
        if (transitionFinished_) stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) { alphaThreshold_ = std::clamp(threshold, 0.0f, 1.0f); }

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // Exit runs in the reverse order of entry: the stencil goes first here and comes second in
    // onEnter.
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // This return and the next come before BeginStencil is queued, so each begin still has its
    // end.
    if (!visible_) return;
    const AffineTransform t = parentTransform.concat(getNodeToParentTransform());
    if (!stencil_) {
        // Nothing to clip against: an inverted clip shows everything, a plain one nothing.
        if (inverted_) visitChildren(renderer, t, true);
        return;
    }
    RenderCommand begin;
    begin.type = RenderCommand::Type::BeginStencil;
    begin.globalZ = globalZOrder_;
    begin.inverted = inverted_;
    begin.alphaThreshold = alphaThreshold_;
    renderer.add(std::move(begin));
    // The stencil gets the same transform as the children, so it moves, scales and turns with this
    // node.
    stencil_->visit(renderer, t);
    RenderCommand apply;
    apply.type = RenderCommand::Type::ApplyStencil;
    apply.globalZ = globalZOrder_;
    apply.inverted = inverted_;
    apply.alphaThreshold = alphaThreshold_;
    renderer.add(std::move(apply));
    visitChildren(renderer, t, true);
    RenderCommand end;
    end.type = RenderCommand::Type::EndStencil;
    end.globalZ = globalZOrder_;
    renderer.add(std::move(end));
}

Node* ClippingNode::cloneSelf() const {
    // The copy gets its own clone of the stencil, because a shared one would receive enter and
    // exit calls from both nodes.
    ClippingNode* c = ClippingNode::create(stencil_ ? stencil_->clone() : nullptr);
    copyPropertiesTo(c);
    c->inverted_ = inverted_;
    c->alphaThreshold_ = alphaThreshold_;
    return c;
}

}  // namespace eng
