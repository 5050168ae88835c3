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
#include "engine/media/Texture2D.h"

namespace eng::ui {

// Where a widget's picture name is looked up.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

struct ImagePiece {
    RefPtr<Texture2D> texture;
    Rect region;          // in texture pixels, y down
    bool rotated = false; // stored turned 90 degrees clockwise
    Size originalSize;    // before trimming
    Vec2 offset;          // of the trimmed centre from the original centre (y up)

    bool valid() const { return texture.get() != nullptr; }
};

// Looks up a frame of the sprite-sheet cache. The engine installs one that
// reads the frame cache; tests may install their own.
using FrameResolver = std::function<bool(const std::string& frameName, ImagePiece* out)>;
void setFrameResolver(FrameResolver resolver);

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
