#pragma once
// A nine-slice picture: the cap-inset rectangle (x from the left, y from the
// top, in the picture's pixels) is the part that stretches; the four corners
// keep their size and the edges stretch along one axis. The content size is
// the size drawn. When the content is smaller than the corners, the corners
// shrink in proportion rather than overlap.
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/media/SpriteFrame.h"

namespace eng {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    // Zero cap insets mean the middle third of each side stretches.
    static Scale9Sprite* create(const std::string& filename, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    // Null when no loaded sheet has the frame.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // Another picture; the content size is kept unless the sprite had none.
    bool setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // Out-of-range insets are clamped to the picture.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The picture's own size.
    Size getOriginalSize() const;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return contentSize_; }
    // Off: the whole picture stretches over the content like a plain sprite.
    void setScale9Enabled(bool enabled) { scale9Enabled_ = enabled; }
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setGrey(bool g) { grey_ = g; }
    bool isGrey() const { return grey_; }
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // The pieces to draw, each a node-space rectangle and the part of the
    // picture it shows; empty pieces are left out.
    struct Piece {
        Rect dst;  // node space, y up
        Rect src;  // picture pixels, y down
    };
    std::vector<Piece> pieces() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Node* cloneSelf() const override;

    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
    bool scale9Enabled_ = true;
    bool grey_ = false;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace eng
