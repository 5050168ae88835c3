#pragma once
// The flying score numbers over the board: six pools of digit labels, one
// per score font ("fen_shu_1.png" .. "fen_shu_6.png"), chosen by the kind
// and colour of the tile that scored.
#include <array>

#include "engine/core/Node.h"
#include "util/NodeFreeList.h"

namespace eng {
class Label;
}

namespace larder {

class ScoreLabelManager : public eng::Node {
public:
    static constexpr int kFonts = 6;
    static constexpr int kGlyphWidth = 23;
    static constexpr int kGlyphHeight = 25;
    static constexpr char kFirstGlyph = '0';
    static constexpr float kScale = 0.8f;
    static constexpr float kRise = 50;
    static constexpr float kDuration = 1.3f;

    using LabelPool = NodeFreeList<eng::Label>;

    static ScoreLabelManager* create();
    bool init() override;

    // The font a tile's score is drawn in: tofu and soybean 1, shrimp 2,
    // bamboo 5, any other tile its colour - 1; -1 (no number) for a
    // colourless tile of any other kind.
    static int fontIndexFor(int tileType, int colour);
    // The picture of font `index` ("fen_shu_<index + 1>.png").
    static std::string fontFile(int index);

    // A number rising from `position` (the manager's parent space); null
    // when the tile has no font or the font's picture does not load.
    eng::Label* showScore(int tileType, int colour, int score, const eng::Vec2& position);
    // A label of `pool` showing `score` that rises and fades, then goes back.
    eng::Label* showFlyScore(LabelPool* pool, int score, const eng::Vec2& position);

    LabelPool* getPool(int index) const {
        return index >= 0 && index < kFonts ? pools_[static_cast<std::size_t>(index)] : nullptr;
    }

    ScoreLabelManager() = default;

private:
    std::array<LabelPool*, kFonts> pools_{};
};

}  // namespace larder
