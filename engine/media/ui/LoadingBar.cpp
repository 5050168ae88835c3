/*
 * Shows a slice of a picture as wide as the stored percentage. Loading resolves the picture and
 * makes its original size the widget's size, setPercent stores a clamped number, and draw works
 * out the slice from both.
 */
#include "engine/media/ui/LoadingBar.h"

#include <cmath>

namespace eng::ui {

LoadingBar* LoadingBar::create() { return createAndInit<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& image, float percent) {
    return create(image, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& image, TextureResType type, float percent) {
    LoadingBar* b = create();
    if (!b) return nullptr;
    b->loadTexture(image, type);
    b->setPercent(percent);
    return b;
}

bool LoadingBar::init() { return Widget::init(); }

bool LoadingBar::loadTexture(const std::string& image, TextureResType type) {
    ImagePiece p;
    // A failed load returns before anything is assigned, so the previous picture, name and size
    // stay.
    if (!resolveImage(image, type, &p)) return false;
    piece_ = p;
    file_ = image;
    setContentSize(p.originalSize());
    return true;
}

void LoadingBar::setPercent(float percent) {
    // NaN fails both range comparisons and would slip through them, so it is tested first and
    // becomes 0.
    percent_ = std::isnan(percent) ? 0 : (percent < 0 ? 0 : (percent > 100 ? 100 : percent));
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& transform) {
    if (percent_ <= 0) return;
    Color4B c(getDisplayedColor(), getDisplayedOpacity());
    float f = percent_ / 100;
    float w = contentSize_.width;
    // Texture range and target rectangle shrink together, so the picture is cropped, not squeezed.
    // At 30 percent of width 200, LEFT draws 0 to 0.3 at x 0 to 60; RIGHT draws 0.7 to 1 at x 140
    // to 200.
    if (direction_ == Direction::LEFT)
        drawImagePart(renderer, transform, piece_, 0, f, 0, w * f, contentSize_.height, c, getGlobalZOrder(), !bright_);
    else
        drawImagePart(renderer, transform, piece_, 1 - f, 1, w * (1 - f), w, contentSize_.height, c, getGlobalZOrder(),
                      !bright_);
}

Node* LoadingBar::cloneSelf() const {
    LoadingBar* b = LoadingBar::create();
    b->file_ = file_;
    b->piece_ = piece_;
    b->percent_ = percent_;
    b->direction_ = direction_;
    copyWidgetPropertiesTo(b);
    return b;
}

}  // namespace eng::ui
