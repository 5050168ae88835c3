/*
 * Builds a label from a bitmap font file and the inherited text, and rebuilds it when the font
 * changes.
 */
#include "engine/media/ui/TextBMFont.h"

namespace eng::ui {

TextBMFont* TextBMFont::create() { return createAndInit<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    if (!t) return nullptr;
    // Stored first, because setFntFile builds the label from it.
    t->text_ = text;
    t->setFntFile(fntFile);
    return t;
}

void TextBMFont::setFntFile(const std::string& file) {
    fntFile_ = file;
    rebuildLabel();
}

void TextBMFont::rebuildLabel() {
    label_ = fntFile_.empty() ? nullptr : Label::createWithBMFont(fntFile_, text_, hAlign_);
    if (label_) fitLabel();
    else if (ignoreSize_) Widget::setContentSize(Size::ZERO);
}

Node* TextBMFont::cloneSelf() const {
    TextBMFont* t = TextBMFont::create();
    // Assigned directly, not through setFntFile, so no label is built before the text arrives.
    t->fntFile_ = fntFile_;
    copyTextTo(t);
    return t;
}

}  // namespace eng::ui
