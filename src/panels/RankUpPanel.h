#pragma once
// The notice that a win moved the player up the level's leaderboard
// ("UP.csb", not modal): shown by "ev_show_rank_up" with the places gained,
// it darkens its band, sparkles at the window centre and fades away after
// 1.5 s.
#include "panels/BasePanel.h"

namespace larder {

class RankUpPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "UP.csb";
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kStaySeconds = 1.5f;
    static constexpr std::uint8_t kBandOpacity = 165;

    static RankUpPanel* create();
    bool init() override;
    void lazyInit() override;
    void show(int places);
    int getPlaces() const { return places_; }
    eng::Node* getLayout() const { return layout_; }

private:
    eng::Node* layout_ = nullptr;
    int places_ = 0;
};

}  // namespace larder
