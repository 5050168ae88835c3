/*
 * Implements a toggle drawn as a background with a cross on top. Loading fills the five picture
 * slots and takes the widget's size from the background. A click flips the state and then tells
 * the listener, and drawing picks the pictures from that state and the enabled and highlighted
 * flags.
 */
#include "engine/media/ui/CheckBox.h"

namespace eng::ui {

CheckBox* CheckBox::create() { return createAndInit<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    CheckBox* c = create();
    if (c) c->loadTextures(background, "", cross, "", "", type);
    return c;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    // Both arrays and files_ share one slot order, so a new picture must take the same index in
    // each.
    const std::string* names[5] = {&background, &backgroundSelected, &cross, &backgroundDisabled, &crossDisabled};
    ImagePiece* pieces[5] = {&background_, &backgroundSelected_, &cross_, &backgroundDisabled_, &crossDisabled_};
    for (int i = 0; i < 5; ++i) {
        ImagePiece p;
        // Resolving into a temporary keeps the slot's earlier picture and name when the name is
        // empty or not found, because resolveImage clears its output first.
        if (resolveImage(*names[i], type, &p)) {
            *pieces[i] = p;
            files_[i] = *names[i];
        }
    }
    if (background_.valid()) setContentSize(background_.originalSize());
}

void CheckBox::onClicked() {
    selected_ = !selected_;
    // The callback may drop the last outside reference to this box; the local one keeps it alive
    // until the call returns.
    RefPtr<CheckBox> self(this);
    if (checkCallback_) checkCallback_(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& transform) {
    Color4B c(getDisplayedColor(), getDisplayedOpacity());
    bool grey = !bright_;
    const ImagePiece* bg = &background_;
    // The disabled picture wins over the pressed one. Being disabled adds grey only over the plain
    // background, since a dedicated disabled picture already has its own look.
    if (!enabled_ && backgroundDisabled_.valid()) bg = &backgroundDisabled_;
    else if (highlighted_ && backgroundSelected_.valid()) bg = &backgroundSelected_;
    drawImage(renderer, transform, *bg, contentSize_, c, getGlobalZOrder(), grey || (!enabled_ && bg == &background_));
    if (selected_) {
        const ImagePiece* cross = !enabled_ && crossDisabled_.valid() ? &crossDisabled_ : &cross_;
        drawImage(renderer, transform, *cross, contentSize_, c, getGlobalZOrder(), grey);
    }
}

Node* CheckBox::cloneSelf() const {
    CheckBox* c = CheckBox::create();
    for (int i = 0; i < 5; ++i) c->files_[i] = files_[i];
    c->background_ = background_;
    c->backgroundSelected_ = backgroundSelected_;
    c->cross_ = cross_;
    c->backgroundDisabled_ = backgroundDisabled_;
    c->crossDisabled_ = crossDisabled_;
    c->selected_ = selected_;
    c->checkCallback_ = checkCallback_;
    copyWidgetPropertiesTo(c);
    return c;
}

}  // namespace eng::ui
