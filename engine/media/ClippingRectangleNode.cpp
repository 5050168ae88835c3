/*
 * Keeps a rectangle in the node's own space and turns it into a scissor for the node's subtree. On
 * a visit the region's world box is pushed as a scissor command, the children add their commands,
 * and a pop ends the clip. With clipping off, the children are visited with the same transform and
 * no scissor commands are added.
 */
#include "engine/media/ClippingRectangleNode.h"

#include <algorithm>

#include "engine/core/Renderer.h"

namespace eng {

// Touching edges do not meet: x ranges 0..10 and 10..20 give maxX equal to minX, so the result has
// zero size.
Rect intersectRects(const Rect& a, const Rect& b) {
    const float minX = std::max(a.getMinX(), b.getMinX()), maxX = std::min(a.getMaxX(), b.getMaxX());
    const float minY = std::max(a.getMinY(), b.getMinY()), maxY = std::min(a.getMaxY(), b.getMaxY());
    if (maxX <= minX || maxY <= minY) return Rect(minX, minY, 0, 0);
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

ClippingRectangleNode* ClippingRectangleNode::create() { return createAndInit<ClippingRectangleNode>(); }

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& region) {
    ClippingRectangleNode* n = create();
    n->setClippingRegion(region);
    return n;
}

bool ClippingRectangleNode::init() { return true; }

Rect ClippingRectangleNode::worldClip(const AffineTransform& t) const {
    // All four corners are needed because rotation can make any of them an extreme; a 10 by 10
    // region turned 45 degrees gives a box about 14.14 wide.
    const Vec2 p[4] = {t.apply({region_.getMinX(), region_.getMinY()}), t.apply({region_.getMaxX(), region_.getMinY()}),
                       t.apply({region_.getMinX(), region_.getMaxY()}), t.apply({region_.getMaxX(), region_.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    const AffineTransform t = parentTransform.concat(getNodeToParentTransform());
    if (!enabled_) {
        visitChildren(renderer, t, true);
        return;
    }
    RenderCommand push;
    push.type = RenderCommand::Type::PushScissor;
    push.globalZ = globalZOrder_;
    push.rect = worldClip(t);
    // The push has to go in before the children and the pop after them, so that the backend's
    // stack stays balanced.
    renderer.add(std::move(push));
    visitChildren(renderer, t, true);
    RenderCommand pop;
    pop.type = RenderCommand::Type::PopScissor;
    pop.globalZ = globalZOrder_;
    renderer.add(std::move(pop));
}

Node* ClippingRectangleNode::cloneSelf() const {
    ClippingRectangleNode* c = ClippingRectangleNode::create(region_);
    copyPropertiesTo(c);
    c->enabled_ = enabled_;
    return c;
}

}  // namespace eng
