#pragma once
// A panel: a widget that holds others, with an optional background (a
// solid colour or a picture, plain or nine-slice) and optional clipping of
// its children to its rectangle. Clipping is drawn as a scissor rectangle
// (the panel's world bounding box) around the children.
#include <string>

#include "engine/media/ui/ImagePiece.h"
#include "engine/media/ui/Widget.h"

namespace eng::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const override { return clipping_; }
    void setBackGroundColorType(BackGroundColorType t) { colorType_ = t; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& c) { bgColor_ = c; }
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(std::uint8_t o) { bgOpacity_ = o; }
    std::uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
    bool setBackGroundImage(const std::string& image, TextureResType type = TextureResType::LOCAL);
    void setBackGroundImageScale9Enabled(bool enabled) { bgScale9_ = enabled; }
    void setBackGroundImageCapInsets(const Rect& insets) { bgCapInsets_ = insets; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

    Layout() = default;

protected:
    Node* cloneSelf() const override;
    void copyLayoutTo(Layout* other) const;

    bool clipping_ = false;
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B bgColor_;
    std::uint8_t bgOpacity_ = 255;
    std::string bgFile_;
    ImagePiece bgImage_;
    bool bgScale9_ = false;
    Rect bgCapInsets_;
};

}  // namespace eng::ui
