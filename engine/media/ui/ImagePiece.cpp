/*
 * Turns picture names into sprite frames and draws those frames as textured quads. resolveImage
 * fills an ImagePiece, which the drawing functions then take along with a node transform. Whole,
 * nine-slice and partial drawing each work out rectangles in node space and matching fractions of
 * the picture, and pass them to one quad helper that maps both to the renderer's corners and
 * texture coordinates.
 */
#include "engine/media/ui/ImagePiece.h"

#include <algorithm>

#include "engine/media/SpriteFrameCache.h"

namespace eng::ui {

namespace {
// Texture coordinates of a point (fx, fy) of the frame's own (trimmed)
// picture, fractions from its bottom-left.
Vec2 uvAt(const ImagePiece& p, float fx, float fy) {
    const Size& s = p.frame->getRect().size;
    // Fractions here grow upwards while the frame counts rows down from the top, hence the flip:
    // fy = 1 gives row 0, and fy = 0 gives the full height.
    return p.frame->uvAt(fx * s.width, (1 - fy) * s.height);
}

void quad(Renderer& renderer, const AffineTransform& t, const ImagePiece& p, float x0, float y0, float x1, float y1,
          float fx0, float fy0, float fx1, float fy1, Color4B color, float globalZ, bool grey, BlendMode blend) {
    // Empty or reversed rectangles are dropped here, so callers can pass collapsed slices without
    // checking them.
    if (x1 <= x0 || y1 <= y0) return;
    Vec2 corners[4] = {t.apply({x0, y0}), t.apply({x1, y0}), t.apply({x0, y1}), t.apply({x1, y1})};
    Vec2 uvs[4] = {uvAt(p, fx0, fy0), uvAt(p, fx1, fy0), uvAt(p, fx0, fy1), uvAt(p, fx1, fy1)};
    renderer.addQuad(p.texture(), corners, uvs, color, globalZ, blend, grey);
}

Size regionSize(const ImagePiece& p) { return p.frame->getRect().size; }
}  // namespace

// The output is cleared before anything can fail, so a caller that wants to keep its old picture
// must resolve into a temporary.
bool resolveImage(const std::string& name, TextureResType type, ImagePiece* out) {
    *out = ImagePiece{};
    if (name.empty()) return false;
    SpriteFrame* frame = type == TextureResType::PLIST ? SpriteFrameCache::getInstance()->getSpriteFrameByName(name)
                                                       : SpriteFrame::create(name);
    if (!frame || !frame->getTexture()) return false;
    out->frame = frame;
    return true;
}

void drawImage(Renderer& renderer, const AffineTransform& transform, const ImagePiece& piece, const Size& size,
               Color4B color, float globalZ, bool grey, BlendMode blend) {
    if (!piece.valid()) return;
    const Size original = piece.originalSize();
    if (original.width <= 0 || original.height <= 0) return;
    // A trimmed frame covers only part of its original area.
    Size trimmed = regionSize(piece);
    const Vec2& offset = piece.frame->getOffset();
    float sx = size.width / original.width, sy = size.height / original.height;
    // The offset is measured between the centres of the original and trimmed areas. With an
    // original width of 100, a trimmed width of 60 and an offset of 5, left is 20 + 5 = 25; drawn
    // 200 wide, the quad runs from 50 to 170.
    float left = (original.width - trimmed.width) / 2 + offset.x;
    float bottom = (original.height - trimmed.height) / 2 + offset.y;
    quad(renderer, transform, piece, left * sx, bottom * sy, (left + trimmed.width) * sx,
         (bottom + trimmed.height) * sy, 0, 0, 1, 1, color, globalZ, grey, blend);
}

void drawNineSlice(Renderer& renderer, const AffineTransform& transform, const ImagePiece& piece,
                   const Rect& capInsets, const Size& size, Color4B color, float globalZ, bool grey) {
    if (!piece.valid()) return;
    Size src = regionSize(piece);
    if (src.width <= 0 || src.height <= 0) return;
    // Insets are counted from the top-left of the picture, as editors show it.
    float l = std::clamp(capInsets.origin.x, 0.0f, src.width);
    // The right cap is what remains after the inset rectangle: a 30 wide picture with insets at x
    // = 10, width 10, gives caps of 10 and 10. Clamping to src.width - l keeps the two caps from
    // overlapping in the picture.
    float r = std::clamp(src.width - capInsets.getMaxX(), 0.0f, src.width - l);
    float t = std::clamp(capInsets.origin.y, 0.0f, src.height);
    float b = std::clamp(src.height - capInsets.getMaxY(), 0.0f, src.height - t);
    if (capInsets.size.width <= 0 || capInsets.size.height <= 0) {
        // No centre given: a third of each side, the usual default.
        l = r = src.width / 3;
        t = b = src.height / 3;
    }
    // Too small for both caps: they shrink in proportion.
    float kx = l + r > size.width && l + r > 0 ? size.width / (l + r) : 1;
    // For example, caps of 20 and 20 in a height of 30 give ky = 0.75, so each is drawn 15 high
    // and the middle row has no height and is skipped.
    float ky = t + b > size.height && t + b > 0 ? size.height / (t + b) : 1;
    const float xs[4] = {0, l * kx, size.width - r * kx, size.width};
    const float ys[4] = {0, b * ky, size.height - t * ky, size.height};
    // The fractions use the unscaled caps, so a shrunken corner still shows its whole part of the
    // picture.
    const float fxs[4] = {0, l / src.width, 1 - r / src.width, 1};
    const float fys[4] = {0, b / src.height, 1 - t / src.height, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            quad(renderer, transform, piece, xs[i], ys[j], xs[i + 1], ys[j + 1], fxs[i], fys[j], fxs[i + 1],
                 fys[j + 1], color, globalZ, grey, BlendMode::Alpha);
}

void drawImagePart(Renderer& renderer, const AffineTransform& transform, const ImagePiece& piece, float u0,
                   float u1, float x0, float x1, float h, Color4B color, float globalZ, bool grey) {
    if (!piece.valid()) return;
    // The full height of the picture is used, and nothing is drawn when x1 is not greater than x0.
    quad(renderer, transform, piece, x0, 0, x1, h, u0, 0, u1, 1, color, globalZ, grey, BlendMode::Alpha);
}

}  // namespace eng::ui
