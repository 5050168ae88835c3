#pragma once
// The pointing finger the map and the start panel use as a hint for new
// players: valid only while the player is early in the game (newest normal
// level below 21, or still in the first chapter); an invalid finger shows
// nothing, so callers need not ask.
#include "engine/core/Node.h"

namespace eng {
class SkeletonAnimation;
}

namespace larder {

class FingerTipAnimation : public eng::Node {
public:
    static constexpr int kLastHintLevel = 21;

    static FingerTipAnimation* create();
    bool init() override;

    // Whether a player at this newest level and chapter still gets hints.
    static bool wanted(int newestNormalLevel, int chapterIndex);
    bool isValid() const { return finger_ != nullptr; }
    // Shows the finger at a world position and plays its tap once.
    void showAt(eng::Vec2 world);
    void hide();
    bool isShown() const;

private:
    eng::SkeletonAnimation* finger_ = nullptr;
};

}  // namespace larder
