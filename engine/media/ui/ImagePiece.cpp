#include "engine/media/ui/ImagePiece.h"

#include <algorithm>

#include "engine/media/TextureCache.h"

namespace eng::ui {

namespace {
FrameResolver& frameResolver() {
    static FrameResolver resolver;
    return resolver;
}

// Texture coordinates of a point (fx, fy) of the piece's original area,
// fractions from its bottom-left, honouring a turned region.
Vec2 uvAt(const ImagePiece& p, float fx, float fy) {
    const float tw = static_cast<float>(p.texture->getPixelsWide());
    const float th = static_cast<float>(p.texture->getPixelsHigh());
    const Rect& r = p.region;
    if (!p.rotated) return {(r.origin.x + fx * r.size.width) / tw, (r.origin.y + (1 - fy) * r.size.height) / th};
    // Turned clockwise: the picture's left edge runs along the region's top,
    // its bottom along the region's left.
    return {(r.origin.x + fy * r.size.height) / tw, (r.origin.y + fx * r.size.width) / th};
}

void quad(Renderer& renderer, const AffineTransform& t, const ImagePiece& p, float x0, float y0, float x1, float y1,
          float fx0, float fy0, float fx1, float fy1, Color4B color, float globalZ, bool grey, BlendMode blend) {
    if (x1 <= x0 || y1 <= y0) return;
    Vec2 corners[4] = {t.apply({x0, y0}), t.apply({x1, y0}), t.apply({x0, y1}), t.apply({x1, y1})};
    Vec2 uvs[4] = {uvAt(p, fx0, fy0), uvAt(p, fx1, fy0), uvAt(p, fx0, fy1), uvAt(p, fx1, fy1)};
    renderer.addQuad(p.texture.get(), corners, uvs, color, globalZ, blend, grey);
}

Size regionSize(const ImagePiece& p) {
    return p.rotated ? Size(p.region.size.height, p.region.size.width) : p.region.size;
}
}  // namespace

void setFrameResolver(FrameResolver resolver) { frameResolver() = std::move(resolver); }

bool resolveImage(const std::string& name, TextureResType type, ImagePiece* out) {
    *out = ImagePiece{};
    if (name.empty()) return false;
    if (type == TextureResType::PLIST) {
        auto& resolver = frameResolver();
        if (!resolver || !resolver(name, out) || !out->texture) {
            *out = ImagePiece{};
            return false;
        }
        return true;
    }
    Texture2D* tex = TextureCache::getInstance()->addImage(name);
    if (!tex) return false;
    out->texture = tex;
    out->region = Rect(0, 0, tex->getContentSize().width, tex->getContentSize().height);
    out->originalSize = tex->getContentSize();
    return true;
}

void drawImage(Renderer& renderer, const AffineTransform& transform, const ImagePiece& piece, const Size& size,
               Color4B color, float globalZ, bool grey, BlendMode blend) {
    if (!piece.valid() || piece.originalSize.width <= 0 || piece.originalSize.height <= 0) return;
    // A trimmed frame covers only part of its original area.
    Size trimmed = regionSize(piece);
    float sx = size.width / piece.originalSize.width, sy = size.height / piece.originalSize.height;
    float left = (piece.originalSize.width - trimmed.width) / 2 + piece.offset.x;
    float bottom = (piece.originalSize.height - trimmed.height) / 2 + piece.offset.y;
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
    float ky = t + b > size.height && t + b > 0 ? size.height / (t + b) : 1;
    const float xs[4] = {0, l * kx, size.width - r * kx, size.width};
    const float ys[4] = {0, b * ky, size.height - t * ky, size.height};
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
    quad(renderer, transform, piece, x0, 0, x1, h, u0, 0, u1, 1, color, globalZ, grey, BlendMode::Alpha);
}

}  // namespace eng::ui
