/*
 * Draws a push button from up to three pictures and an optional title. The enabled and highlighted
 * flags are turned into a state by getState, currentPiece picks the picture for it, and draw
 * paints that picture, then the title centred on it. The title label is not added as a child here:
 * rebuildTitle replaces it when text, font or size is set, and draw hands it colour, opacity and
 * grey state each time.
 */
#include "engine/media/ui/Button.h"

namespace eng::ui {

Button* Button::create() { return createAndInit<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    ImagePiece p;
    // A name that does not resolve leaves the picture and file name from before in place.
    if (!resolveImage(name, type, &p)) return false;
    normal_ = p;
    normalFile_ = name;
    // Only the normal picture sets the size; a nine-slice button keeps the size it was given,
    // since its picture is fitted to that.
    if (ignoreSize_ && !scale9_) setContentSize(p.originalSize());
    return true;
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    ImagePiece p;
    if (!resolveImage(name, type, &p)) return false;
    pressed_ = p;
    pressedFile_ = name;
    return true;
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    ImagePiece p;
    if (!resolveImage(name, type, &p)) return false;
    disabled_ = p;
    disabledFile_ = name;
    return true;
}

void Button::setTitleText(const std::string& text) {
    title_ = text;
    rebuildTitle();
}

void Button::setTitleFontName(const std::string& font) {
    titleFont_ = font;
    rebuildTitle();
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    rebuildTitle();
}

void Button::rebuildTitle() {
    titleLabel_ = nullptr;
    if (title_.empty()) return;
    float size = titleSize_ > 0 ? titleSize_ : 14;
    Label* l = nullptr;
    // The size test asks for at least one character before ".ttf". A font that gives no TTF label
    // falls through to the system font.
    if (titleFont_.size() > 4 && titleFont_.compare(titleFont_.size() - 4, 4, ".ttf") == 0)
        l = Label::createWithTTF(title_, titleFont_, size);
    if (!l) l = Label::createWithSystemFont(title_, titleFont_, size);
    titleLabel_ = l;
}

Button::State Button::getState() const {
    if (!enabled_) return State::DISABLED;
    return highlighted_ ? State::PRESSED : State::NORMAL;
}

const ImagePiece& Button::currentPiece() const {
    switch (getState()) {
        case State::DISABLED: return disabled_.valid() ? disabled_ : normal_;
        // With zoom on press the scale shows the press, so the pressed picture is not used.
        case State::PRESSED: return pressed_.valid() && !zoomOnPress_ ? pressed_ : normal_;
        default: return normal_;
    }
}

// Apart from bright_, a disabled button turns grey only when it has no disabled picture to show
// the state.
bool Button::isDrawnGrey() const { return !bright_ || (!enabled_ && !disabled_.valid()); }

void Button::onPressStateChanged() {
    bool zoom = zoomOnPress_ && getState() == State::PRESSED;
    // Without this a second call while pressed would save the zoomed scale as the base: with
    // zoomScale_ 0.1, 1.1 would grow to 1.21 and fall back only to 1.1 on release.
    if (zoom == zoomed_) return;
    if (zoom) {
        baseScaleX_ = scaleX_;
        baseScaleY_ = scaleY_;
        Node::setScale(baseScaleX_ * (1 + zoomScale_), baseScaleY_ * (1 + zoomScale_));
    } else {
        Node::setScale(baseScaleX_, baseScaleY_);
    }
    zoomed_ = zoom;
}

void Button::draw(Renderer& renderer, const AffineTransform& transform) {
    Color4B c(getDisplayedColor(), getDisplayedOpacity());
    const ImagePiece& piece = currentPiece();
    if (scale9_) drawNineSlice(renderer, transform, piece, capInsets_, contentSize_, c, getGlobalZOrder(), isDrawnGrey());
    else drawImage(renderer, transform, piece, contentSize_, c, getGlobalZOrder(), isDrawnGrey());
    if (titleLabel_) {
        const Size& ls = titleLabel_->getContentSize();
        // A 60 wide title on a 100 wide button is shifted right by 20.
        AffineTransform centre{1, 0, 0, 1, (contentSize_.width - ls.width) / 2, (contentSize_.height - ls.height) / 2};
        titleLabel_->setTextColor(Color4B(titleColor_, 255));
        titleLabel_->updateDisplayedOpacity(getDisplayedOpacity());
        titleLabel_->updateDisplayedColor(getDisplayedColor());
        titleLabel_->setGrey(isDrawnGrey());
        titleLabel_->draw(renderer, transform.concat(centre));
    }
}

Node* Button::cloneSelf() const {
    Button* b = Button::create();
    b->normalFile_ = normalFile_;
    b->pressedFile_ = pressedFile_;
    b->disabledFile_ = disabledFile_;
    b->normal_ = normal_;
    b->pressed_ = pressed_;
    b->disabled_ = disabled_;
    b->title_ = title_;
    b->titleFont_ = titleFont_;
    b->titleSize_ = titleSize_;
    b->titleColor_ = titleColor_;
    b->scale9_ = scale9_;
    b->capInsets_ = capInsets_;
    b->zoomOnPress_ = zoomOnPress_;
    b->zoomScale_ = zoomScale_;
    b->ignoreSize_ = ignoreSize_;
    // Needs the title fields copied above, and gives the clone a label of its own.
    b->rebuildTitle();
    copyWidgetPropertiesTo(b);
    return b;
}

}  // namespace eng::ui
