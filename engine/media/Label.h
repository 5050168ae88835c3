#pragma once
// Text on screen, in one of four kinds of font: a TrueType file, a system
// font (a bundled TrueType face standing in for the platform's), a bitmap
// font (.fnt) and a character map (a picture of equal cells in code order).
//
// A label keeps its laid-out lines. TrueType text is rendered, white, into a
// texture of its own and drawn as one quad tinted by the text colour; bitmap
// and character-map text is drawn as one quad per glyph from the font's
// pages. The content size is the text's size, or the dimensions when set.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/media/Texture2D.h"

namespace eng {

class BitmapFont;
class TrueTypeFont;

enum class TextHAlignment : std::uint8_t { LEFT, CENTER, RIGHT };
enum class TextVAlignment : std::uint8_t { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    enum class Kind : std::uint8_t { None, TTF, System, BMFont, CharMap };

    // An empty label with no font (draws nothing).
    static Label* create();
    // Null when the font file does not load or the size is not positive.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment h = TextHAlignment::LEFT,
                                TextVAlignment v = TextVAlignment::TOP);
    // Any font name maps to the bundled system face.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO, TextHAlignment h = TextHAlignment::LEFT,
                                       TextVAlignment v = TextVAlignment::TOP);
    // Null when the .fnt or one of its pages is refused.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment h = TextHAlignment::LEFT, float maxLineWidth = 0);
    // Cells of itemWidth x itemHeight, left to right and top down, the first
    // showing startChar. Null when the picture does not load or a cell size is
    // not positive.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startChar);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar);

    // The face system-font labels use.
    static void setSystemFontFile(const std::string& path);
    static const std::string& getSystemFontFile();

    bool init() override;

    Kind getKind() const { return kind_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Lines wrap at this width (0: only at newlines).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // A fixed box: text wraps at its width and aligns inside it. Zero parts
    // follow the text.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    // Multiplies the node colour; TrueType text is white until given one.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    // TrueType and system fonts: a new face size (ignored when not positive).
    void setSystemFontSize(float size);
    float getFontSize() const { return fontSize_; }
    const std::string& getFontFile() const { return fontFile_; }
    // Distance between line tops; by default the font's.
    void setLineHeight(float height);
    float getLineHeight() const;
    void setGrey(bool g) { grey_ = g; }
    bool isGrey() const { return grey_; }

    struct Line {
        std::string text;
        float width = 0;
        Vec2 origin;  // bottom-left of the line's box in node space
    };
    const std::vector<Line>& getLines() const { return lines_; }
    std::size_t getStringNumLines() const { return lines_.size(); }

    struct Glyph {
        std::uint32_t code = 0;
        Rect dst;  // node space, y up
        Rect src;  // page pixels, y down
        int page = 0;
    };
    // Bitmap and character-map labels.
    const std::vector<Glyph>& getGlyphs() const { return glyphs_; }
    // TrueType labels: the rendered text (white on clear), placed at
    // getTextTextureRect() in node space. Null for empty text.
    Texture2D* getTextTexture() const { return textTexture_.get(); }
    const Rect& getTextTextureRect() const { return textRect_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Node* cloneSelf() const override;
    void relayout();
    float measure(const std::string& s) const;
    Color4B drawColor() const;
    Texture2D* glyphPage(int page) const;

    Kind kind_ = Kind::None;
    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0;
    RefPtr<TrueTypeFont> ttf_;
    RefPtr<BitmapFont> bmfont_;
    RefPtr<Texture2D> charMap_;
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
    float maxLineWidth_ = 0;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_ = Color4B::WHITE;
    float lineHeight_ = 0;  // 0: the font's
    bool grey_ = false;

    std::vector<Line> lines_;
    std::vector<Glyph> glyphs_;
    RefPtr<Texture2D> textTexture_;
    Rect textRect_;
};

}  // namespace eng
