/*
 * Draws a string as textured rectangles cut from a grid of equal glyphs, gathered into a single
 * render command. setProperty supplies the picture, glyph size and first character; setString
 * derives the widget's size from them, and draw maps each byte of the text to a grid cell. Text is
 * handled byte by byte, so a multi-byte character takes several places.
 */
#include "engine/media/ui/TextAtlas.h"

namespace eng::ui {

TextAtlas* TextAtlas::create() { return createAndInit<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap) {
    TextAtlas* t = create();
    if (t) t->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return t;
}

bool TextAtlas::init() { return Widget::init(); }

bool TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap) {
    ImagePiece p;
    // Nothing is assigned until all checks pass, so a failure keeps the earlier picture and text.
    if (itemWidth <= 0 || itemHeight <= 0 || !resolveImage(charMapFile, TextureResType::LOCAL, &p)) return false;
    piece_ = p;
    charMapFile_ = charMapFile;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    // Only the first byte counts. Going through unsigned char keeps bytes above 127 from turning
    // negative, as draw does for the text.
    startChar_ = startCharMap.empty() ? static_cast<unsigned char>('0') : static_cast<unsigned char>(startCharMap[0]);
    // Comes last because the size is computed from the glyph size set above.
    setString(text);
    return true;
}

void TextAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(static_cast<float>(itemWidth_ * static_cast<int>(text_.size())), static_cast<float>(itemHeight_)));
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!piece_.valid() || itemWidth_ <= 0) return;
    const float tw = static_cast<float>(piece_.texture()->getPixelsWide());
    const float th = static_cast<float>(piece_.texture()->getPixelsHigh());
    // Whole division ignores a partial column or row at the picture's edge.
    const int columns = piece_.texture()->getPixelsWide() / itemWidth_;
    const int rows = piece_.texture()->getPixelsHigh() / itemHeight_;
    if (columns <= 0 || rows <= 0) return;
    Color4B c(getDisplayedColor(), getDisplayedOpacity());
    RenderCommand cmd;
    cmd.texture = piece_.texture();
    cmd.globalZ = getGlobalZOrder();
    cmd.grey = !bright_;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // With '0' first and 5 columns, '7' has index 7 and lies in column 2, row 1, both counted
        // from 0. A character outside the grid is skipped, but x depends on i, so its place stays
        // empty.
        int index = static_cast<int>(static_cast<unsigned char>(text_[i])) - startChar_;
        if (index < 0 || index >= columns * rows) continue;
        float u0 = static_cast<float>((index % columns) * itemWidth_) / tw;
        float v0 = static_cast<float>((index / columns) * itemHeight_) / th;
        float u1 = u0 + static_cast<float>(itemWidth_) / tw, v1 = v0 + static_cast<float>(itemHeight_) / th;
        float x0 = static_cast<float>(static_cast<int>(i) * itemWidth_), x1 = x0 + static_cast<float>(itemWidth_);
        float h = static_cast<float>(itemHeight_);
        auto base = static_cast<std::uint16_t>(cmd.vertices.size());
        // Texture rows run down from the top while y runs up, so the bottom corners take v1 and
        // the top ones v0.
        cmd.vertices.push_back({transform.apply({x0, 0}), c, {u0, v1}});
        cmd.vertices.push_back({transform.apply({x1, 0}), c, {u1, v1}});
        cmd.vertices.push_back({transform.apply({x0, h}), c, {u0, v0}});
        cmd.vertices.push_back({transform.apply({x1, h}), c, {u1, v0}});
        // Two triangles sharing the diagonal between corners 1 and 2.
        for (std::uint16_t k : {0, 1, 2, 2, 1, 3}) cmd.indices.push_back(static_cast<std::uint16_t>(base + k));
        // Each glyph adds four vertices, so this stops at 65004, after 16251 glyphs, while every
        // index still fits in 16 bits; the rest of the text is not drawn.
        if (cmd.vertices.size() > 65000) break;  // 16-bit indices
    }
    if (!cmd.vertices.empty()) renderer.add(std::move(cmd));
}

Node* TextAtlas::cloneSelf() const {
    TextAtlas* t = TextAtlas::create();
    t->text_ = text_;
    t->charMapFile_ = charMapFile_;
    t->piece_ = piece_;
    t->itemWidth_ = itemWidth_;
    t->itemHeight_ = itemHeight_;
    t->startChar_ = startChar_;
    copyWidgetPropertiesTo(t);
    return t;
}

}  // namespace eng::ui
