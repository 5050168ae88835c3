#pragma once
// The developer scenes (the level validator and the level picker) join the
// game's screens only in a developer host: it registers them and, when it
// likes, the keys that open them. A player's build never links them.
namespace eng {
class EventListener;
}

namespace larder {

// Adds DetectionTmx and TestTmx to the scene manager's screens.
void registerDeveloperScenes();

// F9 opens the validator, F10 the picker; the back key leaves either for
// the level map. The listener lives for the process (null when there is no
// director to listen on).
eng::EventListener* addDeveloperSceneKeys();

}  // namespace larder
