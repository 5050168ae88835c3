#pragma once
// Many sprites of one texture drawn as one command. Children must be sprites
// showing the batch's texture (others are refused); their own children are
// batched too, each in draw order with its full transform.
#include <string>

#include "engine/media/Sprite.h"

namespace eng {

class SpriteBatchNode : public Node {
public:
    // Null when the picture does not load.
    // The capacity is a hint of how many sprites will join; any number may.
    static SpriteBatchNode* create(const std::string& filename, std::size_t capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, std::size_t capacity = 29);
    bool initWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return texture_.get(); }
    // A sprite of this texture, or null when the texture has no such region.
    Sprite* createSprite(const Rect& rect, bool rotated = false) const;

    void addChild(Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // Whether a node may join the batch (a sprite of the same texture).
    bool accepts(const Node* child) const;

    // The rectangle round every visible batched sprite, in this node's space.
    // The batch's own content size stays zero.
    Rect getChildrenBounds() const;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void setBlendMode(BlendMode b) { blend_ = b; }

protected:
    Node* cloneSelf() const override;

    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace eng
