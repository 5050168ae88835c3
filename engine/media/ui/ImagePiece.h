#pragma once
// The picture a widget shows: a region of a texture, from a file (the whole
// picture) or from a sprite-sheet frame (its region, possibly stored turned,
// with the trimmed margins of its original size), and the drawing of it
// stretched over a rectangle, whole or in nine slices.
#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Renderer.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture2D.h"

namespace eng::ui {

// Where a widget's picture name is looked up.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

// A picture file is held as a frame covering the whole texture.
struct ImagePiece {
    RefPtr<SpriteFrame> frame;

    bool valid() const { return frame && frame->getTexture(); }
    Texture2D* texture() const { return frame ? frame->getTexture() : nullptr; }
    // The picture's size before the sheet packer trimmed it.
    Size originalSize() const { return frame ? frame->getOriginalSize() : Size(); }
};

// False (and `out` cleared) when the name cannot be resolved.
bool resolveImage(const std::string& name, TextureResType type, ImagePiece* out);

// Draws the piece stretched over (0, 0, size) of the node space mapped by
// `transform`; with insets (in original-size pixels, origin top-left as
// the editors write them) the corners keep their size and the edges and
// centre stretch.
void drawImage(Renderer& renderer, const AffineTransform& transform, const ImagePiece& piece, const Size& size,
               Color4B color, float globalZ, bool grey, BlendMode blend = BlendMode::Alpha);
void drawNineSlice(Renderer& renderer, const AffineTransform& transform, const ImagePiece& piece,
                   const Rect& capInsets, const Size& size, Color4B color, float globalZ, bool grey);
// Draws the part (u0..u1 of the width) of the piece over (x0..x1, 0..h).
void drawImagePart(Renderer& renderer, const AffineTransform& transform, const ImagePiece& piece, float u0,
                   float u1, float x0, float x1, float h, Color4B color, float globalZ, bool grey);

}  // namespace eng::ui
