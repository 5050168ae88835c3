#include "engine/media/ui/Text.h"

namespace eng::ui {

Text* Text::create() { return createAndInit<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    t->fontName_ = fontName;
    t->fontSize_ = fontSize;
    t->setString(text);
    return t;
}

bool Text::init() { return Widget::init(); }

void Text::setString(const std::string& text) { text_ = text; }

std::size_t Text::getStringLength() const {
    std::size_t n = 0;
    for (unsigned char c : text_)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void Text::copyTextTo(Text* t) const {
    t->text_ = text_;
    t->fontName_ = fontName_;
    t->fontSize_ = fontSize_;
    t->textColor_ = textColor_;
    t->hAlign_ = hAlign_;
    t->vAlign_ = vAlign_;
    t->ignoreSize_ = ignoreSize_;
    copyWidgetPropertiesTo(t);
}

Node* Text::cloneSelf() const {
    Text* t = Text::create();
    copyTextTo(t);
    return t;
}

TextBMFont* TextBMFont::create() { return createAndInit<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    if (!t) return nullptr;
    t->fntFile_ = fntFile;
    t->setString(text);
    return t;
}

Node* TextBMFont::cloneSelf() const {
    TextBMFont* t = TextBMFont::create();
    copyTextTo(t);
    t->fntFile_ = fntFile_;
    return t;
}

}  // namespace eng::ui
