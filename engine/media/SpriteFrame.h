#pragma once
// A named region of a texture: where the picture sits in the texture, whether
// it is stored turned a quarter turn clockwise, and how the packer trimmed it
// (the untrimmed size and the offset of the trimmed part's centre from the
// untrimmed centre, y up).
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/media/Texture2D.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // `rect` is in texture pixels (x right, y down from the texture's top
    // left); its size is the picture's own, unrotated size. Null without a
    // texture or when the region leaves the texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    // The whole of a picture loaded through the texture cache.
    static SpriteFrame* create(const std::string& filename);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    // The texture-space corners (0..1, v down) of the picture's own bottom-left,
    // bottom-right, top-left and top-right, rotation resolved.
    void cornerUVs(Vec2 (&uv)[4]) const;
    // The texture coordinate of a point of the picture given in the picture's
    // pixels (x right, y down from its top left), rotation resolved.
    Vec2 uvAt(float px, float py) const;

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

// Whether a region of `rect` (picture size, quarter turn when rotated) lies
// inside a texture of the given pixel size.
bool frameFitsTexture(const Rect& rect, bool rotated, float textureWidth, float textureHeight);
// The texture coordinate (0..1, v down) of a point of a region's picture given
// in the picture's pixels (x right, y down from its top left).
Vec2 regionUV(const Texture2D& texture, const Rect& rect, bool rotated, float px, float py);

}  // namespace eng
