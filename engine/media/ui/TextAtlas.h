#pragma once
// Digits and signs from a character-map picture: glyphs of one size laid
// out row by row from the top-left, the first being `startCharMap`.
// Characters outside the map take their place but draw nothing.
#include <string>

#include "engine/media/ui/ImagePiece.h"
#include "engine/media/ui/Widget.h"

namespace eng::ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap);
    bool init() override;

    // False when the picture is missing or the glyph size is not positive.
    bool setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    std::size_t getStringLength() const { return text_.size(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    TextAtlas() = default;

protected:
    Node* cloneSelf() const override;

    std::string text_, charMapFile_;
    ImagePiece piece_;
    int itemWidth_ = 0, itemHeight_ = 0;
    unsigned char startChar_ = '0';
};

}  // namespace eng::ui
