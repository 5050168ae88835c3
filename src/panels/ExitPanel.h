#pragma once
// The question the back key asks on the map: leave the game? "Quit" asks
// the host to end the game; "stay" (or the back key again) closes it.
#include "panels/BasePanel.h"

namespace larder {

class ExitPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Tui_Chu.csb";
    static constexpr const char* kShowEvent = "ev_show_exit";

    static ExitPanel* create();
    bool init() override;
    void lazyInit() override;
    void show();
    void quit();

private:
    eng::Node* layout_ = nullptr;
    bool built_ = false;
};

}  // namespace larder
