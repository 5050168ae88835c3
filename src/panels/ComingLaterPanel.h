#pragma once
// The map's small dialog for what it cannot open yet: a level without a
// board (the start panel's "ev_show_later", with its text) or the special
// stage still closed. It stood in for the screens still to come; they have
// all come. One that opens in the map's pop-up chain sends "ev_next_panel"
// once it closes, so the chain goes on.
#include <string>

#include "panels/BasePanel.h"

namespace larder {

class ComingLaterPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Hou_Xu.csb";
    // Game texts of the stand-ins (the text table's rows).
    enum Text {
        kSpecialLockedText = 6,
        kStoreText = 20,
        kBagText,
        kMissionsText,
        kStarsText,
        kSettingsText,
        kNoGoldText,
        kNoDiamondText,
        kCheckinText,
        kGiftBagText,
        kWelcomeGiftText,
        kOtherText,
        kLevelLaterText,
        kTicketsFullText,
        kTicketsRecoveringText,
    };

    static ComingLaterPanel* create();
    bool init() override;
    void lazyInit() override;

    // Opens with `text`; `inChain` panels send "ev_next_panel" when closed.
    void showFor(const std::string& text, bool inChain);
    // Opens with the game text `id`.
    void showText(int id, bool inChain);
    const std::string& getText() const { return text_; }
    // The event that opened it last ("" when opened directly).
    const std::string& getLastEvent() const { return lastEvent_; }
    int getShowCount() const { return shows_; }
    void close();

private:
    eng::Node* layout_ = nullptr;
    bool built_ = false;
    bool inChain_ = false;
    std::string text_;
    std::string lastEvent_;
    int shows_ = 0;
};

}  // namespace larder
