/*
 * Shows one picture, either stretched over the content size or cut into nine slices. Loading,
 * switching scale-9 and switching size adaptation each bring the content size back to the
 * picture's original size when adaptation is on and scale-9 is off; drawing then uses whatever
 * size is set.
 */
#include "engine/media/ui/ImageView.h"

namespace eng::ui {

ImageView* ImageView::create() { return createAndInit<ImageView>(); }

ImageView* ImageView::create(const std::string& image, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(image, type);
    return v;
}

bool ImageView::init() { return Widget::init(); }

bool ImageView::loadTexture(const std::string& image, TextureResType type) {
    ImagePiece piece;
    if (!resolveImage(image, type, &piece)) return false;
    piece_ = piece;
    file_ = image;
    resType_ = type;
    if (ignoreSize_ && !scale9_) setContentSize(piece_.originalSize());
    return true;
}

void ImageView::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    // Switching scale-9 on leaves the current size alone; only switching it off can restore the
    // natural one.
    if (!enabled && ignoreSize_ && piece_.valid()) setContentSize(piece_.originalSize());
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    if (ignore && !scale9_ && piece_.valid()) setContentSize(piece_.originalSize());
}

void ImageView::draw(Renderer& renderer, const AffineTransform& transform) {
    Color4B c(getDisplayedColor(), getDisplayedOpacity());
    bool grey = !bright_;
    if (scale9_) drawNineSlice(renderer, transform, piece_, capInsets_, contentSize_, c, getGlobalZOrder(), grey);
    else drawImage(renderer, transform, piece_, contentSize_, c, getGlobalZOrder(), grey);
}

Node* ImageView::cloneSelf() const {
    ImageView* v = ImageView::create();
    // Fields are copied directly, so the name is not resolved again and both views share the same
    // frame.
    v->file_ = file_;
    v->resType_ = resType_;
    v->piece_ = piece_;
    v->scale9_ = scale9_;
    v->ignoreSize_ = ignoreSize_;
    v->capInsets_ = capInsets_;
    copyWidgetPropertiesTo(v);
    return v;
}

}  // namespace eng::ui
