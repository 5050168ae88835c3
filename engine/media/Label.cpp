/*
 * Lays text out into lines and draws it through one of two routes. The create methods that take a
 * font or picture fill the fields and call relayout, which wraps the text using measure, sets the
 * content size and places the lines; setters that change the layout call it again. TrueType and
 * system text is then rendered into one texture, while bitmap and character-map text becomes a
 * list of glyph quads. draw reads these cached results and applies colour and grey, so changing
 * those needs no new layout. Code that writes the layout fields directly has to call relayout
 * afterwards.
 */
#include "engine/media/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FileUtils.h"
#include "engine/media/BitmapFont.h"
#include "engine/media/TextLayout.h"
#include "engine/media/TextureCache.h"
#include "engine/media/TrueTypeFont.h"

namespace eng {

namespace {
// The path sits in a function static, so it is set up on first use. A changed path affects system
// labels made later; existing ones keep the file in their own fontFile_.
std::string& systemFontFile() {
    static std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return path;
}

// Faces are requested in whole pixels: 12.4 gives 12 and 12.5 gives 13, while fontSize_ keeps the
// unrounded value.
int pixelSize(float size) { return static_cast<int>(std::lround(size)); }

bool endsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::char_traits<char>::length(suffix);
    // The length test comes first, since s.size() - n is unsigned and would wrap for a string
    // shorter than the suffix.
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}
}  // namespace

void Label::setSystemFontFile(const std::string& path) { systemFontFile() = path; }
const std::string& Label::getSystemFontFile() { return systemFontFile(); }

Label* Label::create() { return createAndInit<Label>(); }

bool Label::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    TrueTypeFont* font = TrueTypeFont::get(fontFile, pixelSize(fontSize));
    if (!font) return nullptr;
    Label* l = create();
    l->kind_ = Kind::TTF;
    l->ttf_ = font;
    l->fontFile_ = fontFile;
    l->fontSize_ = fontSize;
    l->text_ = text;
    l->dimensions_ = dimensions;
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->relayout();
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    // A name that is itself a bundled face file is honoured; any other name
    // (a platform family such as "Arial") gets the stand-in face.
    std::string file = systemFontFile();
    if ((endsWith(fontName, ".ttf") || endsWith(fontName, ".otf")) && FileUtils::getInstance()->isFileExist(fontName))
        file = fontName;
    Label* l = createWithTTF(text, file, fontSize, dimensions, h, v);
    // The label has already been laid out as TTF; changing the kind afterwards is enough because
    // both kinds take the same branches in layout and measuring.
    if (l) l->kind_ = Kind::System;
    return l;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment h,
                               float maxLineWidth) {
    BitmapFont* font = BitmapFont::get(fntFile);
    if (!font) return nullptr;
    Label* l = create();
    l->kind_ = Kind::BMFont;
    l->bmfont_ = font;
    l->fontFile_ = fntFile;
    l->text_ = text;
    l->hAlign_ = h;
    l->maxLineWidth_ = maxLineWidth;
    l->relayout();
    return l;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar) {
    return createWithCharMap(TextureCache::getInstance()->addImage(charMapFile), itemWidth, itemHeight, startChar);
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar) {
    if (!texture || itemWidth <= 0 || itemHeight <= 0 || startChar < 0) return nullptr;
    Label* l = create();
    l->kind_ = Kind::CharMap;
    l->charMap_ = texture;
    l->fontFile_ = texture->getPath();
    l->itemWidth_ = itemWidth;
    l->itemHeight_ = itemHeight;
    l->startChar_ = startChar;
    l->relayout();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    relayout();
}

void Label::setSystemFontSize(float size) {
    if (kind_ != Kind::TTF && kind_ != Kind::System) return;
    // The new face is fetched before any field changes, so a refused size leaves the label as it
    // was.
    TrueTypeFont* font = TrueTypeFont::get(fontFile_, pixelSize(size));
    if (!font) return;
    ttf_ = font;
    fontSize_ = size;
    relayout();
}

void Label::setLineHeight(float height) {
    lineHeight_ = std::max(0.0f, height);
    relayout();
}

float Label::getLineHeight() const {
    if (lineHeight_ > 0) return lineHeight_;
    switch (kind_) {
        case Kind::TTF:
        case Kind::System: return static_cast<float>(ttf_->getLineHeight());
        case Kind::BMFont: return static_cast<float>(bmfont_->data().lineHeight);
        case Kind::CharMap: return static_cast<float>(itemHeight_);
        case Kind::None: break;
    }
    return 0;
}

// Gives the width relayout uses for wrapping and alignment, so its advance rules have to match the
// pen movement there, including skipped glyphs and kerning.
float Label::measure(const std::string& s) const {
    switch (kind_) {
        case Kind::TTF:
        case Kind::System: return ttf_->measure(s);
        case Kind::BMFont: {
            const BMFontData& d = bmfont_->data();
            float w = 0;
            std::uint32_t prev = 0;
            for (std::uint32_t c : decodeUtf8(s)) {
                // A code point without a glyph adds nothing and leaves prev alone, so kerning
                // applies between the glyphs on either side of it.
                if (const BMFontGlyph* g = d.glyph(c)) {
                    if (prev) w += static_cast<float>(d.kerningFor(prev, c));
                    w += static_cast<float>(g->xAdvance);
                    prev = c;
                }
            }
            return w;
        }
        // Code points outside the picture still take a cell: five of them at itemWidth_ 16 measure
        // 80.
        case Kind::CharMap: return static_cast<float>(decodeUtf8(s).size() * static_cast<std::size_t>(itemWidth_));
        case Kind::None: break;
    }
    return 0;
}

void Label::relayout() {
    // Results of the previous layout go first, because the early returns below would otherwise
    // leave an old texture or old glyphs for draw to find.
    lines_.clear();
    glyphs_.clear();
    textTexture_.reset();
    textRect_ = Rect::ZERO;
    if (kind_ == Kind::None) {
        setContentSize(dimensions_);
        return;
    }
    const float lh = getLineHeight();
    float wrap = maxLineWidth_;
    // The narrower positive limit wins: a line width of 200 in a box 150 wide wraps at 150, and
    // zero means no limit from that side.
    if (dimensions_.width > 0) wrap = wrap > 0 ? std::min(wrap, dimensions_.width) : dimensions_.width;
    std::vector<std::string> texts;
    if (!text_.empty()) texts = wrapText(text_, wrap, [this](const std::string& s) { return measure(s); });

    float textW = 0;
    for (const std::string& t : texts) {
        lines_.push_back({t, measure(t), {}});
        textW = std::max(textW, lines_.back().width);
    }
    const float textH = lh * static_cast<float>(lines_.size());
    const float boxW = dimensions_.width > 0 ? dimensions_.width : textW;
    const float boxH = dimensions_.height > 0 ? dimensions_.height : textH;
    setContentSize({boxW, boxH});

    // Text wider than its box gets a negative offset: centring 140 in 100 gives -20, so it sticks
    // out equally on both sides.
    auto alignX = [&](float w, float within) {
        switch (hAlign_) {
            case TextHAlignment::CENTER: return (within - w) / 2;
            case TextHAlignment::RIGHT: return within - w;
            case TextHAlignment::LEFT: break;
        }
        return 0.0f;
    };
    // blockTop is the y of the text's top edge, with y up. For a box 100 high and two lines of 20,
    // it is 100 for TOP, 70 for CENTER and 40 for BOTTOM; with CENTER the line origins are then 50
    // and 30.
    float blockTop = boxH;
    if (vAlign_ == TextVAlignment::CENTER) blockTop = boxH - (boxH - textH) / 2;
    if (vAlign_ == TextVAlignment::BOTTOM) blockTop = textH;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        lines_[i].origin = {alignX(lines_[i].width, boxW), blockTop - lh * static_cast<float>(i + 1)};

    if (kind_ == Kind::TTF || kind_ == Kind::System) {
        // One texture for the block: lines aligned within the widest.
        const int texW = static_cast<int>(std::ceil(textW));
        const int rowH = std::max(1, static_cast<int>(std::lround(lh)));
        const int texH = rowH * static_cast<int>(lines_.size());
        // Lines and metrics stay; a text too big to be a sane texture is not rendered.
        constexpr long long kMaxTexturePixels = 16LL << 20;
        // This product is taken in long long so that it does not overflow int before the
        // comparison; the limit is 16777216 pixels, or 64 MiB at four bytes each.
        if (texW <= 0 || texH <= 0 || static_cast<long long>(texW) * texH > kMaxTexturePixels) return;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(texW) * texH * 4, 0);
        // Clear texels are white as well, so pixels differ in alpha alone and blending between
        // neighbours does not darken the glyph edges.
        for (std::size_t px = 0; px < rgba.size(); px += 4) rgba[px] = rgba[px + 1] = rgba[px + 2] = 255;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            int w = 0;
            const std::vector<std::uint8_t> alpha = ttf_->renderAlpha(lines_[i].text, &w);
            if (w <= 0) continue;
            const int fontRows = ttf_->getLineHeight();
            const int x0 = static_cast<int>(std::lround(alignX(lines_[i].width, textW)));
            const int y0 = rowH * static_cast<int>(i);
            // Font rows beyond rowH are cut off, so a line height smaller than the face's does not
            // write into the next line's band or past the end of the buffer.
            for (int y = 0; y < std::min(fontRows, rowH); ++y) {
                for (int x = 0; x < w; ++x) {
                    const int tx = x0 + x;
                    if (tx < 0 || tx >= texW) continue;
                    rgba[(static_cast<std::size_t>(y0 + y) * texW + tx) * 4 + 3] =
                        alpha[static_cast<std::size_t>(y) * w + x];
                }
            }
        }
        textTexture_ = Texture2D::createWithPixels(std::move(rgba), texW, texH);
        // The texture hangs from blockTop, its first row at the top, while alignX moves the widest
        // line within the box; narrower lines were already placed inside the texture.
        textRect_ = Rect(alignX(textW, boxW), blockTop - static_cast<float>(texH), static_cast<float>(texW),
                         static_cast<float>(texH));
        return;
    }

    for (const Line& line : lines_) {
        float pen = line.origin.x;
        const float top = line.origin.y + lh;
        std::uint32_t prev = 0;
        for (std::uint32_t c : decodeUtf8(line.text)) {
            if (kind_ == Kind::BMFont) {
                const BMFontData& d = bmfont_->data();
                const BMFontGlyph* g = d.glyph(c);
                if (!g) continue;
                if (prev) pen += static_cast<float>(d.kerningFor(prev, c));
                prev = c;
                if (g->width > 0 && g->height > 0) {
                    // yOffset counts down from the line top while the quad's origin is its bottom
                    // edge: top 40, yOffset 4 and height 10 put the bottom at 26.
                    glyphs_.push_back({c,
                                       Rect(pen + static_cast<float>(g->xOffset),
                                            top - static_cast<float>(g->yOffset + g->height),
                                            static_cast<float>(g->width), static_cast<float>(g->height)),
                                       Rect(static_cast<float>(g->x), static_cast<float>(g->y),
                                            static_cast<float>(g->width), static_cast<float>(g->height)),
                                       g->page});
                }
                pen += static_cast<float>(g->xAdvance);
            } else {
                const int cols = charMap_->getPixelsWide() / itemWidth_;
                const int rows = charMap_->getPixelsHigh() / itemHeight_;
                const long long idx = static_cast<long long>(c) - startChar_;
                // This test also keeps the division below from a zero cols, when the picture is
                // narrower than a cell. With startChar_ 48 and 10 columns, code 65 is index 17:
                // column 7, row 1.
                if (idx >= 0 && idx < static_cast<long long>(cols) * rows) {
                    const int col = static_cast<int>(idx % cols), row = static_cast<int>(idx / cols);
                    glyphs_.push_back({c,
                                       Rect(pen, top - static_cast<float>(itemHeight_), static_cast<float>(itemWidth_),
                                            static_cast<float>(itemHeight_)),
                                       Rect(static_cast<float>(col * itemWidth_), static_cast<float>(row * itemHeight_),
                                            static_cast<float>(itemWidth_), static_cast<float>(itemHeight_)),
                                       0});
                }
                pen += static_cast<float>(itemWidth_);
            }
        }
    }
}

Color4B Label::drawColor() const {
    return Color4B(static_cast<std::uint8_t>(textColor_.r * displayedColor_.r / 255),
                   static_cast<std::uint8_t>(textColor_.g * displayedColor_.g / 255),
                   static_cast<std::uint8_t>(textColor_.b * displayedColor_.b / 255),
                   static_cast<std::uint8_t>(textColor_.a * displayedOpacity_ / 255));
}

Texture2D* Label::glyphPage(int page) const {
    if (kind_ == Kind::BMFont) return bmfont_->page(page);
    if (kind_ == Kind::CharMap) return charMap_.get();
    return nullptr;
}

void Label::draw(Renderer& renderer, const AffineTransform& t) {
    const Color4B color = drawColor();
    auto quad = [&](const Texture2D* tex, const Rect& d, const Rect& src) {
        const float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
        const Vec2 corners[4] = {t.apply({d.getMinX(), d.getMinY()}), t.apply({d.getMaxX(), d.getMinY()}),
                                 t.apply({d.getMinX(), d.getMaxY()}), t.apply({d.getMaxX(), d.getMaxY()})};
        // v is flipped against the corners: the lower corners take src's maxY because picture rows
        // run downwards while node y runs up.
        const Vec2 uvs[4] = {{src.getMinX() / tw, src.getMaxY() / th},
                             {src.getMaxX() / tw, src.getMaxY() / th},
                             {src.getMinX() / tw, src.getMinY() / th},
                             {src.getMaxX() / tw, src.getMinY() / th}};
        renderer.addQuad(tex, corners, uvs, color, globalZOrder_, BlendMode::Alpha, grey_);
    };
    // relayout sets this texture for the TrueType and system kinds alone, so it decides between
    // the two routes; a label with neither texture nor glyphs adds nothing.
    if (textTexture_) {
        quad(textTexture_.get(), textRect_, Rect(Vec2::ZERO, textTexture_->getContentSize()));
        return;
    }
    for (const Glyph& g : glyphs_) {
        if (const Texture2D* tex = glyphPage(g.page)) quad(tex, g.dst, g.src);
    }
}

Node* Label::cloneSelf() const {
    Label* l = Label::create();
    copyPropertiesTo(l);
    // Fields are copied directly, not through setters that would lay the text out again at each
    // step. The single relayout comes last because it reads these fields and rebuilds the lines,
    // glyphs and texture from them, giving the clone a rendered texture of its own.
    l->kind_ = kind_;
    l->text_ = text_;
    l->fontFile_ = fontFile_;
    l->fontSize_ = fontSize_;
    l->ttf_ = ttf_;
    l->bmfont_ = bmfont_;
    l->charMap_ = charMap_;
    l->itemWidth_ = itemWidth_;
    l->itemHeight_ = itemHeight_;
    l->startChar_ = startChar_;
    l->maxLineWidth_ = maxLineWidth_;
    l->dimensions_ = dimensions_;
    l->hAlign_ = hAlign_;
    l->vAlign_ = vAlign_;
    l->textColor_ = textColor_;
    l->lineHeight_ = lineHeight_;
    l->grey_ = grey_;
    l->relayout();
    return l;
}

}  // namespace eng
