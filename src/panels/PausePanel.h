#pragma once
// The pause card over a level ("ZTLayer.csb"): the music and sound switches
// (bright while on; a flip is stored in the profile and saved), "cha" to go
// on playing, "tui_chu" to leave for the map (the map is entered as after a
// repeated win) and "chong_wan" to play the level again (the map reopens its
// start panel). Both report the lost game to the statistics first.
#include <functional>

#include "panels/BasePanel.h"

namespace larder {

class PausePanel : public BasePanel {
public:
    static constexpr const char* kLayout = "ZTLayer.csb";
    static constexpr int kStageEnterLeave = 3;
    static constexpr int kStageEnterReplay = 5;
    static constexpr int kButtonSound = 31;

    // onResume: the level goes on; onLeave(stage-enter mode): the scene
    // goes to the map.
    static PausePanel* create(std::function<void()> onResume, std::function<void(int)> onLeave);
    bool init(std::function<void()> onResume, std::function<void(int)> onLeave);
    void lazyInit() override;

    void show();
    void resume();
    void leave();
    void replay();
    void flipMusic();
    void flipSound();
    eng::Node* getLayout() const { return layout_; }

private:
    void updateSwitches();

    std::function<void()> onResume_;
    std::function<void(int)> onLeave_;
    eng::Node* layout_ = nullptr;
    bool leaving_ = false;
};

}  // namespace larder
