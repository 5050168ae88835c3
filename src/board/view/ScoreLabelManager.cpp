/*
 * Flies score numbers using one label pool per font. showScore turns the tile into a font index
 * and getPool turns an index out of range into null; showFlyScore then takes a label, resets it
 * and starts the flight whose last step recycles it. The pools are children of the manager, which
 * keeps them alive behind the raw pointers in pools_.
 */
#include "board/view/ScoreLabelManager.h"

#include <string>

#include <fmt/format.h>

#include "board/MatchThreeTile.h"
#include "engine/core/Actions.h"
#include "engine/media/Label.h"

namespace larder {

ScoreLabelManager* ScoreLabelManager::create() { return eng::createAndInit<ScoreLabelManager>(); }

std::string ScoreLabelManager::fontFile(int index) { return fmt::format("fen_shu_{}.png", index + 1); }

bool ScoreLabelManager::init() {
    if (!eng::Node::init()) return false;
    for (int i = 0; i < kFonts; ++i) {
        // Captured by value below, since the pool calls the maker later, when this loop pass is
        // long over.
        const std::string file = fontFile(i);
        // No label is made in advance: most levels use two or three fonts.
        LabelPool* pool = LabelPool::create(
            [file] { return eng::Label::createWithCharMap(file, kGlyphWidth, kGlyphHeight, kFirstGlyph); }, 0);
        if (!pool) return false;
        addChild(pool);
        pools_[static_cast<std::size_t>(i)] = pool;
    }
    return true;
}

int ScoreLabelManager::fontIndexFor(int tileType, int colour) {
    switch (tileType) {
        case MatchThreeTile::Tofu:
        case MatchThreeTile::Soybean: return 1;
        case MatchThreeTile::Shrimp: return 2;
        case MatchThreeTile::Bamboo: return 5;
        // Colour 1 gives font 0 and colour 6 gives font 5.
        default: return colour >= 1 ? colour - 1 : -1;
    }
}

eng::Label* ScoreLabelManager::showScore(int tileType, int colour, int score, const eng::Vec2& position) {
    // An index past the pools (a colour above 6) gives no number either.
    LabelPool* pool = getPool(fontIndexFor(tileType, colour));
    if (!pool) return nullptr;
    return showFlyScore(pool, score, position);
}

eng::Label* ScoreLabelManager::showFlyScore(LabelPool* pool, int score, const eng::Vec2& position) {
    if (!pool) return nullptr;
    eng::Label* label = pool->getNode();
    if (!label) return nullptr;
    label->setScale(kScale);
    // A recycled label was faded to nothing by its last flight.
    label->setOpacity(255);
    // The pool sits at this manager's origin, so parent space is pool space.
    label->setPosition(position - getPosition());
    label->setString(std::to_string(score));
    // Recycling follows the rise and the fade, so a label is not handed out again while it still
    // flies.
    label->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(kDuration, {0, kRise}), eng::FadeOut::create(kDuration)),
        eng::CallFunc::create([pool, label] { pool->recycle(label); })));
    return label;
}

}  // namespace larder
