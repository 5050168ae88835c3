/*
 * Describes a picture inside a texture and converts points of the picture to texture coordinates.
 * Creation checks that the region fits before storing it, and cornerUVs() and uvAt() both go
 * through regionUV(), which alone resolves the quarter turn.
 */
#include "engine/media/SpriteFrame.h"

#include "engine/media/TextureCache.h"

namespace eng {

// The rectangle keeps the picture's upright size, so a rotated one swaps its sides here: 100x40 at
// (10,20) covers 40x100 and needs a texture of at least 50x120. Touching the far edge is allowed,
// as is an empty region.
bool frameFitsTexture(const Rect& rect, bool rotated, float textureWidth, float textureHeight) {
    const float w = rotated ? rect.size.height : rect.size.width;
    const float h = rotated ? rect.size.width : rect.size.height;
    // Written so that NaN fails every comparison and is refused.
    return rect.origin.x >= 0 && rect.origin.y >= 0 && w >= 0 && h >= 0 && rect.origin.x + w <= textureWidth &&
           rect.origin.y + h <= textureHeight;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    if (!texture) return nullptr;
    if (!frameFitsTexture(rect, rotated, static_cast<float>(texture->getPixelsWide()),
                          static_cast<float>(texture->getPixelsHigh())))
        return nullptr;
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) return nullptr;
    return createWithTexture(tex, Rect(Vec2::ZERO, tex->getContentSize()));
}

// With that same region, rotated in a 200x200 texture, the picture's top left (0,0) maps to pixel
// (50,20), or (0.25, 0.1), and its top right (100,0) to (50,120), or (0.25, 0.6).
Vec2 regionUV(const Texture2D& texture, const Rect& rect, bool rotated, float px, float py) {
    const float tw = static_cast<float>(texture.getPixelsWide());
    const float th = static_cast<float>(texture.getPixelsHigh());
    if (!rotated) return {(rect.origin.x + px) / tw, (rect.origin.y + py) / th};
    // Stored a quarter turn clockwise: the picture's left edge is the region's
    // top edge, its top edge the region's right edge.
    return {(rect.origin.x + rect.size.height - py) / tw, (rect.origin.y + px) / th};
}

Vec2 SpriteFrame::uvAt(float px, float py) const { return regionUV(*texture_, rect_, rotated_, px, py); }

// The y given to uvAt() grows downwards, so the bottom corners use h and the top ones 0.
void SpriteFrame::cornerUVs(Vec2 (&uv)[4]) const {
    const float w = rect_.size.width, h = rect_.size.height;
    uv[0] = uvAt(0, h);
    uv[1] = uvAt(w, h);
    uv[2] = uvAt(0, 0);
    uv[3] = uvAt(w, 0);
}

SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(texture_.get(), rect_, rotated_, offset_, originalSize_);
}

}  // namespace eng
