/*
 * Splits a picture into up to nine rectangles and draws each as a textured quad. setSpriteFrame
 * stores the frame, fits the cap insets to it and may adopt its size. pieces then pairs rectangles
 * in the content box with rectangles in the picture, and draw applies flips, the transform and the
 * texture lookup to them. The pieces are worked out anew for each draw, so changed insets or sizes
 * need no refresh.
 */
#include "engine/media/Scale9Sprite.h"

#include <algorithm>
#include <utility>

#include "engine/media/SpriteFrameCache.h"

namespace eng {

// Has no picture yet, so it draws nothing until setSpriteFrame succeeds.
Scale9Sprite* Scale9Sprite::create() { return createAndInit<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrame::create(filename), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    if (!s->initWithSpriteFrame(frame, capInsets)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

bool Scale9Sprite::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return false;
    init();
    return setSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // Refused before anything changes, so the old picture stays. draw relies on a stored frame
    // having a texture.
    if (!frame || !frame->getTexture()) return false;
    // Has to be read before frame_ is replaced. A first picture sets the content size even if one
    // was chosen earlier.
    const bool hadPicture = frame_ != nullptr;
    frame_ = frame;
    // Comes after the frame is stored, because the insets are clamped to that frame's size.
    // Leaving the argument out resets earlier insets to thirds.
    setCapInsets(capInsets);
    if (!hadPicture || contentSize_.width <= 0 || contentSize_.height <= 0) setContentSize(getOriginalSize());
    return true;
}

Size Scale9Sprite::getOriginalSize() const { return frame_ ? frame_->getRect().size : Size::ZERO; }

void Scale9Sprite::setCapInsets(const Rect& in) {
    const Size s = getOriginalSize();
    if (in == Rect::ZERO) {
        // A 30 by 60 picture gets the inset rectangle (10, 20, 10, 20).
        capInsets_ = Rect(s.width / 3, s.height / 3, s.width / 3, s.height / 3);
        return;
    }
    const float x = std::clamp(in.origin.x, 0.0f, s.width);
    const float y = std::clamp(in.origin.y, 0.0f, s.height);
    // Limited to what remains beyond x: in a picture 30 wide, x = 20 with width 25 becomes width
    // 10.
    const float w = std::clamp(in.size.width, 0.0f, s.width - x);
    const float h = std::clamp(in.size.height, 0.0f, s.height - y);
    capInsets_ = Rect(x, y, w, h);
}

std::vector<Scale9Sprite::Piece> Scale9Sprite::pieces() const {
    std::vector<Piece> out;
    if (!frame_) return out;
    const Size s = getOriginalSize();
    const float cw = contentSize_.width, ch = contentSize_.height;
    if (cw <= 0 || ch <= 0 || s.width <= 0 || s.height <= 0) return out;
    if (!scale9Enabled_) {
        out.push_back({Rect(0, 0, cw, ch), Rect(0, 0, s.width, s.height)});
        return out;
    }
    const float left = capInsets_.origin.x, right = s.width - capInsets_.getMaxX();
    const float top = capInsets_.origin.y, bottom = s.height - capInsets_.getMaxY();
    // Corners shrink together when the content cannot hold them.
    const float kx = left + right > cw ? cw / (left + right) : 1.0f;
    const float ky = top + bottom > ch ? ch / (top + bottom) : 1.0f;
    // With a picture 30 wide and 10 on either side, content 100 gives cuts 0, 10, 90, 100. Content
    // 10 halves the corners to cuts 0, 5, 5, 10, and the empty middle column is skipped below.
    const float dx[4] = {0, left * kx, cw - right * kx, cw};
    const float sx[4] = {0, left, s.width - right, s.width};
    // Rows bottom to top in node space; the picture's rows run top down.
    const float dy[4] = {0, bottom * ky, ch - top * ky, ch};
    // Falls from the picture's height to 0, so that index r names the same row in both arrays;
    // hence the source height is sy[r] - sy[r + 1].
    const float sy[4] = {s.height, s.height - bottom, top, 0};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const float dw = dx[c + 1] - dx[c], dh = dy[r + 1] - dy[r];
            const float sw = sx[c + 1] - sx[c], sh = sy[r] - sy[r + 1];
            if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) continue;
            out.push_back({Rect(dx[c], dy[r], dw, dh), Rect(sx[c], sy[r + 1], sw, sh)});
        }
    }
    return out;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& t) {
    if (!frame_) return;
    const Texture2D& tex = *frame_->getTexture();
    const Rect& region = frame_->getRect();
    const bool rot = frame_->isRotated();
    const float cw = contentSize_.width, ch = contentSize_.height;
    const Color4B color(displayedColor_, displayedOpacity_);
    for (const Piece& p : pieces()) {
        Rect d = p.dst;
        // A flip mirrors the whole arrangement within the content box.
        if (flipX_) d.origin.x = cw - d.getMaxX();
        if (flipY_) d.origin.y = ch - d.getMaxY();
        const Vec2 corners[4] = {t.apply({d.getMinX(), d.getMinY()}), t.apply({d.getMaxX(), d.getMinY()}),
                                 t.apply({d.getMinX(), d.getMaxY()}), t.apply({d.getMaxX(), d.getMaxY()})};
        float l = p.src.getMinX(), r = p.src.getMaxX();
        float top = p.src.getMinY(), bot = p.src.getMaxY();
        if (flipX_) std::swap(l, r);
        if (flipY_) std::swap(top, bot);
        // In the corners' order. The lower node edge takes the picture's larger y, since picture
        // rows run downwards.
        const Vec2 uvs[4] = {regionUV(tex, region, rot, l, bot), regionUV(tex, region, rot, r, bot),
                             regionUV(tex, region, rot, l, top), regionUV(tex, region, rot, r, top)};
        renderer.addQuad(&tex, corners, uvs, color, globalZOrder_, BlendMode::Alpha, grey_);
    }
}

Node* Scale9Sprite::cloneSelf() const {
    Scale9Sprite* s = Scale9Sprite::create();
    copyPropertiesTo(s);
    // Fields are copied directly: setSpriteFrame would treat this as a first picture and reset the
    // content size.
    s->frame_ = frame_;
    s->capInsets_ = capInsets_;
    s->scale9Enabled_ = scale9Enabled_;
    s->grey_ = grey_;
    s->flipX_ = flipX_;
    s->flipY_ = flipY_;
    return s;
}

}  // namespace eng
