/*
 * Sets up the normal stage on the shared stage base: init passes the mode and reports the event,
 * and the overrides supply backgrounds and decorations.
 */
#include "map/StageSceneNormal.h"

#include "map/StageDecorations.h"
#include "profile/Statistics.h"

namespace larder {

StageSceneNormal* StageSceneNormal::create() { return eng::createAndInit<StageSceneNormal>(); }

bool StageSceneNormal::init() {
    if (!StageBase::init(Normal)) return false;
    larder::Statistics::getInstance()->onEvent("stageNormal");
    return true;
}

std::vector<std::string> StageSceneNormal::getStageBackgroundMaps() {
    std::vector<std::string> maps;
    for (int i = 1; i <= 8; ++i) maps.push_back("stage" + std::to_string(i) + ".png");
    // The first three pictures come round again, so the list runs stage1 to stage8, then stage1 to
    // stage3.
    for (int i = 1; i <= 3; ++i) maps.push_back("stage" + std::to_string(i) + ".png");
    return maps;
}

void StageSceneNormal::createStageAttachment() { createStageDecorations(this, kDecorationTable, "chunt"); }

}  // namespace larder
