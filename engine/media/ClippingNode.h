#pragma once
// Draws its children only where its stencil is (or, inverted, only where it
// is not). The stencil is any node — sprites, batches, drawn shapes or a
// container of them — visited in this node's space between BeginStencil and
// ApplyStencil; it is not a child and is never drawn itself. Stencil pixels
// count where their alpha is above the threshold (1 keeps every drawn pixel).
#include "engine/core/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 0..1; values outside are clamped.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    ~ClippingNode() override;

protected:
    Node* cloneSelf() const override;

    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace eng
