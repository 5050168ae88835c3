#pragma once
// The special stage's map: 15 levels over three background pictures, open
// once the special stage is unlocked. Its first visit plays a short
// introduction before the start panel of the first level opens.
#include "data/TableId.h"
#include "map/StageBase.h"

namespace larder {

class StageSceneSP : public StageBase {
public:
    static constexpr int kDecorationTable = table::kSpecialMapDecorations;
    static constexpr float kIntroSeconds = 5.7f;

    static StageSceneSP* create();
    bool init() override;

    std::vector<std::string> getStageBackgroundMaps() override;
    int getStageLevelLayout() const override { return table::kSpecialMapLayout; }
    void createStageAttachment() override;
    void onEnterStage() override;
    void onExit() override;
    bool isPlayingIntro() const { return introBlocker_ != nullptr; }

private:
    eng::EventListener* introBlocker_ = nullptr;
};

}  // namespace larder
