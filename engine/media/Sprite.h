#pragma once
// A picture on screen: a texture region (a whole picture, a part of one or a
// frame of a sheet) drawn as one quad over the node's content, which is the
// untrimmed size of the frame. A sprite may be flipped on either axis and
// drawn grey (desaturated), as disabled widgets are.
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture2D.h"

namespace eng {

class Sprite : public Node {
public:
    // An empty sprite (draws nothing until it is given a texture or frame).
    static Sprite* create();
    // A picture through the texture cache; null when it does not load.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of a loaded sheet; null when the cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows another frame; the content size becomes the frame's untrimmed size.
    // A null frame or an unknown name is refused and the sprite keeps its frame.
    bool setSpriteFrame(SpriteFrame* frame);
    bool setSpriteFrame(const std::string& name);
    // The frame being shown (a new object describing it).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setTexture(Texture2D* texture);
    // Also sets the texture rectangle to the whole picture.
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    const Vec2& getOffsetPosition() const { return offset_; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setGrey(bool g) { grey_ = g; }
    bool isGrey() const { return grey_; }
    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }

    // The quad in node space (bl, br, tl, tr) and its texture coordinates,
    // trim offset and flips applied. False when there is nothing to draw.
    bool localQuad(Vec2 (&corners)[4], Vec2 (&uvs)[4]) const;
    // The colour the quad is drawn with (displayed colour and opacity).
    Color4B quadColor() const;
    // The texture's alpha under a point in node space; 0 outside the quad.
    std::uint8_t alphaAtLocal(const Vec2& p) const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Node* cloneSelf() const override;
    void copySpriteTo(Sprite* other) const;

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    bool flipX_ = false, flipY_ = false;
    bool grey_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace eng
