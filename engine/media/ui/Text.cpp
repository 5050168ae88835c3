/*
 * Keeps a label in step with the widget's text settings and draws through it. A new font name or
 * size builds a new label, while other changes adjust the existing one; fitLabel then settles
 * which of widget and label takes its size from the other. The label is not a child, so draw hands
 * it the displayed colour, opacity and grey state each time.
 */
#include "engine/media/ui/Text.h"

namespace eng::ui {

namespace {
bool endsWith(const std::string& s, const char* tail) {
    std::string t(tail);
    // The length test comes first because the unsigned subtraction would wrap for a string shorter
    // than the tail.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}
}  // namespace

Text* Text::create() { return createAndInit<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    // Set directly rather than through the setters, so the label is rebuilt once for all three.
    t->text_ = text;
    t->fontName_ = fontName;
    t->fontSize_ = fontSize;
    t->rebuildLabel();
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    rebuildLabel();
    return true;
}

void Text::rebuildLabel() {
    Label* l = nullptr;
    // A size that is not positive is replaced for the label only; getFontSize still returns what
    // was set.
    float size = fontSize_ > 0 ? fontSize_ : 20;
    if (endsWith(fontName_, ".ttf") || endsWith(fontName_, ".TTF"))
        l = Label::createWithTTF(text_, fontName_, size);
    if (!l) l = Label::createWithSystemFont(text_, fontName_, size);
    label_ = l;
    fitLabel();
}

void Text::fitLabel() {
    if (!label_) return;
    label_->setTextColor(textColor_);
    if (ignoreSize_) {
        // The limits are lifted before measuring, so the size read below is what the text needs
        // rather than an earlier box.
        label_->setDimensions(0, 0);
        label_->setAlignment(hAlign_, vAlign_);
        Widget::setContentSize(label_->getContentSize());
    } else {
        label_->setDimensions(contentSize_.width, contentSize_.height);
        label_->setAlignment(hAlign_, vAlign_);
    }
}

void Text::setString(const std::string& text) {
    text_ = text;
    if (label_) label_->setString(text);
    fitLabel();
}

// Counts every byte except UTF-8 continuation bytes, which have the form 10xxxxxx: "né" is three
// bytes and gives 2.
std::size_t Text::getStringLength() const {
    std::size_t n = 0;
    for (unsigned char c : text_)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void Text::setFontName(const std::string& name) {
    fontName_ = name;
    rebuildLabel();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    rebuildLabel();
}

void Text::setTextColor(const Color4B& c) {
    textColor_ = c;
    if (label_) label_->setTextColor(c);
}

void Text::setTextHorizontalAlignment(TextHAlignment a) {
    hAlign_ = a;
    fitLabel();
}

void Text::setTextVerticalAlignment(TextVAlignment a) {
    vAlign_ = a;
    fitLabel();
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    fitLabel();
}

void Text::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // With adaptation on, a size set here lasts only until the next fitLabel replaces it with the
    // label's.
    if (!ignoreSize_ && label_) label_->setDimensions(size.width, size.height);
}

void Text::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!label_) return;
    label_->updateDisplayedOpacity(getDisplayedOpacity());
    label_->updateDisplayedColor(getDisplayedColor());
    label_->setGrey(!bright_);
    label_->draw(renderer, transform);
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
    // The fields were assigned without touching the copy's label, so it has to be rebuilt from
    // them.
    t->rebuildLabel();
    if (!ignoreSize_) t->setContentSize(contentSize_);
}

Node* Text::cloneSelf() const {
    Text* t = Text::create();
    copyTextTo(t);
    return t;
}

}  // namespace eng::ui
