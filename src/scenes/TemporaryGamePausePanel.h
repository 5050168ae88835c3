#pragma once
// TEMPORARY: stands in for the pause panel of the game scene until the
// panels exist. A dimmed screen over the level with two buttons: go on
// playing, or leave the level for the map. It takes every touch while it
// is shown, so the board beneath hears none.
#include <functional>

#include "engine/core/Layer.h"

namespace larder {

class GameStandInButton;

class TemporaryGamePausePanel : public eng::LayerColor {
public:
    static TemporaryGamePausePanel* create(std::function<void()> onResume, std::function<void()> onLeave);
    bool init(std::function<void()> onResume, std::function<void()> onLeave);

    GameStandInButton* getResumeButton() const { return resume_; }
    GameStandInButton* getLeaveButton() const { return leave_; }

private:
    std::function<void()> onResume_, onLeave_;
    GameStandInButton* resume_ = nullptr;
    GameStandInButton* leave_ = nullptr;
};

}  // namespace larder
