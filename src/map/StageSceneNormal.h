#pragma once
// The normal stage's map: 113 levels in chapters over eleven background
// pictures, with the decorations of its decoration table.
#include "data/TableId.h"
#include "map/StageBase.h"

namespace larder {

class StageSceneNormal : public StageBase {
public:
    static constexpr int kDecorationTable = table::kNormalMapDecorations;

    static StageSceneNormal* create();
    bool init() override;

    std::vector<std::string> getStageBackgroundMaps() override;
    int getStageLevelLayout() const override { return table::kNormalMapLayout; }
    void createStageAttachment() override;
};

}  // namespace larder
