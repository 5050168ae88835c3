#pragma once
// The game's screens, by the tag SceneManager switches on.

namespace larder {

enum SceneTag {
    Advice = 0,
    Logo = 1,
    Cover = 2,
    TestTmx = 3,
    StageNormal = 4,
    StageSP = 5,
    Recipe = 6,
    Loading = 7,
    StageScroll = 8,
    Game = 9,
    DetectionTmx = 10,
};

}  // namespace larder
