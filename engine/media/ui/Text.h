#pragma once
// A line or block of text in a TrueType (or system) font: string, font,
// size, colour and alignment. With content adaptation on (the default) the
// widget keeps the size its text needs; off, the size set on it.
#include <string>

#include "engine/media/Label.h"
#include "engine/media/ui/Widget.h"

namespace eng::ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    std::size_t getStringLength() const;  // in characters (UTF-8)
    // A name ending in ".ttf" is a font file; anything else, or a file
    // that does not load, gives the system face.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& c);
    const Color4B& getTextColor() const { return textColor_; }
    void setTextHorizontalAlignment(TextHAlignment a);
    TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
    void setTextVerticalAlignment(TextVAlignment a);
    TextVAlignment getTextVerticalAlignment() const { return vAlign_; }
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    // The label that lays the text out and draws it (not a child).
    Label* getVirtualRenderer() const { return label_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    Text() = default;

protected:
    Node* cloneSelf() const override;
    void copyTextTo(Text* other) const;
    // Makes the label afresh for the current font settings.
    virtual void rebuildLabel();
    void fitLabel();

    RefPtr<Label> label_;

    std::string text_, fontName_;
    float fontSize_ = 20;
    Color4B textColor_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    bool ignoreSize_ = true;
};

}  // namespace eng::ui
