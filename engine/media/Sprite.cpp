/*
 * Shows a rectangle of a texture, possibly trimmed or stored rotated, as one quad. The factories
 * end in initWithTexture or initWithSpriteFrame, which set the texture, rectangle, rotation,
 * offset and content size. localQuad turns that state into four corners with texture coordinates,
 * and both draw and alphaAtLocal build on it, so a hit test reads the same picture that is drawn.
 * Flips are applied there as well and leave the stored rectangle alone.
 */
#include "engine/media/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"

namespace eng {

Sprite* Sprite::create() { return createAndInit<Sprite>(); }

// Null when the image cannot be had from the texture cache.
Sprite* Sprite::create(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    return tex ? createWithTexture(tex) : nullptr;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    return tex ? createWithTexture(tex, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* s = new Sprite();
    // A sprite that fails to initialise is deleted here, since it has not been given to the
    // autorelease pool yet.
    if (!s->initWithTexture(texture, rect, rotated)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    if (!s->initWithSpriteFrame(frame)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    // Checked before any member is set: a rectangle reaching outside the texture refuses the
    // sprite.
    if (!frameFitsTexture(rect, rotated, static_cast<float>(texture->getPixelsWide()),
                          static_cast<float>(texture->getPixelsHigh())))
        return false;
    init();
    texture_ = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    init();
    return setSpriteFrame(frame);
}

bool Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    texture_ = frame->getTexture();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Must follow setTextureRect, which resets the offset to zero.
    offset_ = frame->getOffset();
    return true;
}

bool Sprite::setSpriteFrame(const std::string& name) {
    return setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

// Builds a frame from the present state instead of returning the one that was set, so compare with
// isFrameDisplayed and not by pointer.
SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(texture_.get(), rect_, rotated_, offset_, contentSize_);
}

// Compares by content, so an equal frame in another object matches. The untrimmed size is not
// compared.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rotated_ && frame->getOffset() == offset_;
}

// Swaps the texture alone and keeps the rectangle, rotation and size. The overload taking a file
// name shows the whole new image instead, and changes nothing if loading fails.
void Sprite::setTexture(Texture2D* texture) { texture_ = texture; }

void Sprite::setTexture(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) return;
    texture_ = tex;
    setTextureRect(Rect(Vec2::ZERO, tex->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    offset_ = Vec2::ZERO;
    setContentSize(untrimmedSize);
}

// Fills the corners as bottom left, bottom right, top left, top right. False, with the arrays
// untouched, when there is no texture or the rectangle is empty.
bool Sprite::localQuad(Vec2 (&corners)[4], Vec2 (&uvs)[4]) const {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return false;
    const float w = rect_.size.width, h = rect_.size.height;
    // The trimmed picture sits centred in the untrimmed box, moved by the offset;
    // a flip mirrors the offset too, so the picture stays where the untrimmed
    // picture would have it.
    const float ox = flipX_ ? -offset_.x : offset_.x;
    const float oy = flipY_ ? -offset_.y : offset_.y;
    // A 60 by 40 picture trimmed from 100 by 100 with offset (5, 0) starts at x = 20 + 5 = 25 and
    // y = 30.
    const float x0 = (contentSize_.width - w) / 2 + ox;
    const float y0 = (contentSize_.height - h) / 2 + oy;
    corners[0] = {x0, y0};
    corners[1] = {x0 + w, y0};
    corners[2] = {x0, y0 + h};
    corners[3] = {x0 + w, y0 + h};
    // Region coordinates run downwards from the top, so the bottom corners take h and the top ones
    // 0.
    uvs[0] = regionUV(*texture_, rect_, rotated_, 0, h);
    uvs[1] = regionUV(*texture_, rect_, rotated_, w, h);
    uvs[2] = regionUV(*texture_, rect_, rotated_, 0, 0);
    uvs[3] = regionUV(*texture_, rect_, rotated_, w, 0);
    // Exchanging texture coordinates mirrors the image while the corners keep their order, which
    // alphaAtLocal needs for its divisions.
    if (flipX_) {
        std::swap(uvs[0], uvs[1]);
        std::swap(uvs[2], uvs[3]);
    }
    if (flipY_) {
        std::swap(uvs[0], uvs[2]);
        std::swap(uvs[1], uvs[3]);
    }
    return true;
}

Color4B Sprite::quadColor() const { return Color4B(displayedColor_, displayedOpacity_); }

// Takes a point in the sprite's own space. Outside the trimmed quad, or with nothing to draw, the
// answer is 0.
std::uint8_t Sprite::alphaAtLocal(const Vec2& p) const {
    Vec2 c[4], uv[4];
    if (!localQuad(c, uv)) return 0;
    const float fx = (p.x - c[0].x) / (c[1].x - c[0].x);
    const float fy = (p.y - c[0].y) / (c[2].y - c[0].y);
    // Put as a negated range test so that NaN coordinates also count as outside.
    if (!(fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1)) return 0;
    // Bilinear in the quad: bottom edge bl..br, top edge tl..tr.
    const Vec2 bottom = uv[0] + (uv[1] - uv[0]) * fx;
    const Vec2 top = uv[2] + (uv[3] - uv[2]) * fx;
    const Vec2 t = bottom + (top - bottom) * fy;
    // A coordinate of exactly 1 would land one past the end: with 64 pixels, 64 is brought back to
    // 63.
    const int px = std::min(texture_->getPixelsWide() - 1, static_cast<int>(std::floor(t.x * texture_->getPixelsWide())));
    const int py = std::min(texture_->getPixelsHigh() - 1, static_cast<int>(std::floor(t.y * texture_->getPixelsHigh())));
    return texture_->alphaAt(px, py);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    Vec2 c[4], uv[4];
    if (!localQuad(c, uv)) return;
    for (auto& p : c) p = transform.apply(p);
    renderer.addQuad(texture_.get(), c, uv, quadColor(), globalZOrder_, blend_, grey_);
}

// Leaves out the content size, on which localQuad depends for placing the picture.
void Sprite::copySpriteTo(Sprite* s) const {
    s->texture_ = texture_;
    s->rect_ = rect_;
    s->rotated_ = rotated_;
    s->offset_ = offset_;
    s->flipX_ = flipX_;
    s->flipY_ = flipY_;
    s->grey_ = grey_;
    s->blend_ = blend_;
}

Node* Sprite::cloneSelf() const {
    Sprite* s = Sprite::create();
    copyPropertiesTo(s);
    copySpriteTo(s);
    return s;
}

}  // namespace eng
