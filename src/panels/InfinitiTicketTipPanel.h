#pragma once
// The tip about the unlimited ticket ("Jing_Li_Ping_Ti_Shi.csb"), shown by
// "ev_show_infiniti_ticket_tip" after the first check-in and closed by
// "ev_close_infiniti_ticket_tip": game text 14 in "shuo_ming". Once built
// it tells the play state where its item picture stands ("wu_ping_wei_zhi",
// `tipPosition`), where the check-in's hint points.
#include "panels/BasePanel.h"

namespace larder {

class InfinitiTicketTipPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Jing_Li_Ping_Ti_Shi.csb";
    static constexpr int kText = 14;

    static InfinitiTicketTipPanel* create();
    bool init() override;
    void lazyInit() override;

    void show(eng::EventCustom* event);
    void close(eng::EventCustom* event);
    // The world position of "wu_ping_wei_zhi" (the origin before the build).
    eng::Vec2 getItemPosition() const;

    eng::Node* getLayout() const { return layout_; }

private:
    eng::Node* layout_ = nullptr;
};

}  // namespace larder
