#pragma once
// The soup that rises from the bottom of the board: its liquid and its
// surface (the "tangkuai" skeleton), drawn only over the playing field and
// the row above it through a stencil of cell-shaped sprites.
#include "engine/core/Node.h"

namespace eng {
class ClippingNode;
class SkeletonAnimation;
}  // namespace eng

namespace larder {

class Soup : public eng::Node {
public:
    static Soup* create();
    bool init() override;

    // The node the cell sprites of the stencil go into.
    eng::Node* getStencilNode() const { return stencil_; }
    // The soup's own size; its surface stands at the top of it.
    void setSize(const eng::Size& size);
    // Moves the surface to `height` (board units from the soup's bottom) in
    // `duration` seconds, the surface waving faster on the way.
    void rise(float duration, float height);
    void resetHeight(float height);
    float getHeight() const;

private:
    eng::ClippingNode* clip_ = nullptr;
    eng::Node* stencil_ = nullptr;
    eng::Node* liquid_ = nullptr;
    eng::SkeletonAnimation* surface_ = nullptr;
};

}  // namespace larder
