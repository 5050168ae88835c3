#pragma once
// TEMPORARY: stands in for the level maps until they exist. Shows a button
// for each of the first levels; a tap on one sets the play state and goes
// through the loading screen into the level, as the map's start panel will.
#include <vector>

#include "engine/core/Layer.h"

class TemporaryMapScene : public eng::Layer {
public:
    static constexpr int kLevelButtons = 6;
    static constexpr float kButtonSize = 160;

    static TemporaryMapScene* create(bool specialStage);
    bool init(bool specialStage);
    void onEnter() override;

    // The centre of the button for level (1..kLevelButtons), in design points.
    static eng::Vec2 levelButtonCentre(int level);
    // The level whose button holds point, or 0.
    static int levelAt(const eng::Vec2& point);
    bool isSpecialStage() const { return special_; }

private:
    void chooseLevel(int level);
    bool special_ = false;
    bool chosen_ = false;
};
