#pragma once
// TEMPORARY: the plain buttons of the game scene's stand-in screens (the
// pause, result and refused-level screens) until their panels exist: a
// coloured box with a caption, hit-tested by the screen that owns it.
#include <string>

#include "engine/core/Layer.h"

namespace larder {

class GameStandInButton : public eng::LayerColor {
public:
    static constexpr float kWidth = 440;
    static constexpr float kHeight = 110;

    // A button named `name` showing `caption`, centred on `centre` (in its
    // parent's space).
    static GameStandInButton* create(const std::string& name, const std::string& caption, const eng::Vec2& centre);
    bool init(const std::string& name, const std::string& caption, const eng::Vec2& centre);

    // Whether a point of the screen falls on the button.
    bool containsWorldPoint(const eng::Vec2& point) const;
    // The button's centre on the screen (where a finger taps it).
    eng::Vec2 getWorldCentre() const;
};

}  // namespace larder
