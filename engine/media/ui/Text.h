#pragma once
// A line or block of text in a TrueType (or system) font: string, font,
// size, colour and alignment. With content adaptation on (the default) the
// widget keeps the size its text needs; off, the size set on it.
#include <string>

#include "engine/media/ui/Widget.h"

namespace eng::ui {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    std::size_t getStringLength() const;  // in characters (UTF-8)
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size) { fontSize_ = size; }
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& c) { textColor_ = c; }
    const Color4B& getTextColor() const { return textColor_; }
    void setTextHorizontalAlignment(TextHAlignment a) { hAlign_ = a; }
    TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
    void setTextVerticalAlignment(TextVAlignment a) { vAlign_ = a; }
    TextVAlignment getTextVerticalAlignment() const { return vAlign_; }
    void ignoreContentAdaptWithSize(bool ignore) { ignoreSize_ = ignore; }
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

    Text() = default;

protected:
    Node* cloneSelf() const override;
    void copyTextTo(Text* other) const;

    std::string text_, fontName_;
    float fontSize_ = 20;
    Color4B textColor_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    bool ignoreSize_ = true;
};

// Text in a bitmap font (a .fnt description with its page pictures).
class TextBMFont : public Text {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    void setFntFile(const std::string& file) { fntFile_ = file; }
    const std::string& getFntFile() const { return fntFile_; }

    TextBMFont() = default;

protected:
    Node* cloneSelf() const override;
    std::string fntFile_;
};

}  // namespace eng::ui
