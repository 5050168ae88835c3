#pragma once
// Clips its children to a rectangle of its own space (a scissor). Nested
// clipping rectangles intersect: the backend keeps a stack, each push
// narrowing the clip to the world-space box of the rectangle.
#include "engine/core/Node.h"

namespace eng {

class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);
    bool init() override;

    void setClippingRegion(const Rect& region) { region_ = region; }
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool enabled) { enabled_ = enabled; }
    bool isClippingEnabled() const { return enabled_; }

    // The clip rectangle in world space for a given node-to-world transform:
    // the box round the transformed region.
    Rect worldClip(const AffineTransform& nodeToWorld) const;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    Node* cloneSelf() const override;

    Rect region_;
    bool enabled_ = true;
};

// The intersection of two rectangles (zero-sized when they do not meet).
Rect intersectRects(const Rect& a, const Rect& b);

}  // namespace eng
