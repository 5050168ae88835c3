/*
 * Builds a fixed-size coloured box with a centred caption and answers hit tests in screen
 * coordinates; it registers no touch listener, so its owner must ask containsWorldPoint about each
 * touch.
 */
#include "scenes/GameStandInButton.h"

#include "engine/media/Label.h"

namespace larder {

GameStandInButton* GameStandInButton::create(const std::string& name, const std::string& caption,
                                             const eng::Vec2& centre) {
    return eng::createAndInit<GameStandInButton>(name, caption, centre);
}

bool GameStandInButton::init(const std::string& name, const std::string& caption, const eng::Vec2& centre) {
    if (!LayerColor::initWithColor(eng::Color4B(245, 200, 90, 255), kWidth, kHeight)) return false;
    setName(name);
    // The position is the lower left corner, so half the size is taken off: a centre x of 540
    // gives 540 - 220 = 320.
    setPosition(centre.x - kWidth / 2, centre.y - kHeight / 2);
    if (eng::Label* label = eng::Label::createWithSystemFont(caption, "", 40)) {
        label->setPosition(kWidth / 2, kHeight / 2);
        label->setTextColor(eng::Color4B(90, 50, 20, 255));
        addChild(label);
    }
    return true;
}

bool GameStandInButton::containsWorldPoint(const eng::Vec2& point) const {
    const eng::Vec2 p = convertToNodeSpace(point);
    // All four edges count as inside, so a local point of exactly (440, 110) still hits.
    return p.x >= 0 && p.y >= 0 && p.x <= kWidth && p.y <= kHeight;
}

eng::Vec2 GameStandInButton::getWorldCentre() const { return convertToWorldSpace({kWidth / 2, kHeight / 2}); }

}  // namespace larder
