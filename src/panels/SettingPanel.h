#pragma once
// The settings of the map ("She_Zhi.csb", shown by "ev_show_setting"): the
// music and sound switches (bright while on, stored in the profile and
// saved at once) and the quit button: the channels whose host asks for it
// ("oppo", "dian_xin", "yi_dong") are asked to end the application, the
// others end the engine's main loop.
#include "panels/BasePanel.h"

namespace larder {

class SettingPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "She_Zhi.csb";
    static constexpr int kButtonSound = 31;

    static SettingPanel* create();
    bool init() override;
    void lazyInit() override;

    void show(eng::EventCustom* event);
    void flipMusic();
    void flipSound();
    void quit();
    // Whether quitting goes through the host's "exit" on this channel.
    static bool hostExits();

    eng::Node* getLayout() const { return layout_; }

private:
    void updateSwitches();

    eng::Node* layout_ = nullptr;
};

}  // namespace larder
