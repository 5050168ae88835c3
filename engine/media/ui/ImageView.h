#pragma once
// A picture widget, from a file or a sheet frame, drawn at its natural size
// or, with scale-9 on or content adaptation off, stretched to the widget.
#include <string>

#include "engine/media/ui/ImagePiece.h"
#include "engine/media/ui/Widget.h"

namespace eng::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& image, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // False (and the old picture kept) when the name cannot be resolved.
    bool loadTexture(const std::string& image, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return file_; }
    TextureResType getTextureResType() const { return resType_; }
    const ImagePiece& getPiece() const { return piece_; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    // When on (the default) the widget takes the picture's size.
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    ImageView() = default;

protected:
    Node* cloneSelf() const override;

    std::string file_;
    TextureResType resType_ = TextureResType::LOCAL;
    ImagePiece piece_;
    bool scale9_ = false;
    bool ignoreSize_ = true;
    Rect capInsets_;
};

}  // namespace eng::ui
