#pragma once
// TEMPORARY: stands in for the level maps until they exist. Shows a button
// for each of the first levels with the stars earned on it; levels beyond
// the newest unlocked one are greyed and refuse taps. A tap on an open level
// spends the tickets a level costs, sets the play state and goes through the
// loading screen into the level, as the map's start panel will; without
// enough tickets it says so and stays.
#include <string>
#include <vector>

#include "engine/core/Layer.h"

namespace eng {
class Label;
}

namespace larder {

class TemporaryMapScene : public eng::Layer {
public:
    static constexpr int kLevelButtons = 6;
    static constexpr float kButtonSize = 160;
    static constexpr int kTicketsPerLevel = 5;
    static constexpr int kStarMarks = 3;

    static TemporaryMapScene* create(bool specialStage);
    bool init(bool specialStage);
    void onEnter() override;

    // The centre of the button for level (1..kLevelButtons), in design points.
    static eng::Vec2 levelButtonCentre(int level);
    // The level whose button holds point, or 0.
    static int levelAt(const eng::Vec2& point);
    bool isSpecialStage() const { return special_; }
    // Whether the button of level is open (the level is unlocked).
    bool isLevelOpen(int level) const;
    // The star marks lit under the button of level.
    int getShownStars(int level) const;
    // The message shown when a level could not be started ("" when none).
    const std::string& getNotice() const { return notice_; }

private:
    void chooseLevel(int level);
    void say(const std::string& text);
    bool special_ = false;
    bool chosen_ = false;
    std::string notice_;
    eng::Label* noticeLabel_ = nullptr;
};

}  // namespace larder
