#pragma once
// The developer's level validator: a white screen that checks the level map
// file dropped on the desktop window and lists, category by category, every
// problem the level checks find (red), or "OK!!!" (green). The file is
// checked again every half second, so a map being edited in another program
// is validated as it is saved. The messages are those of larder-level: both
// run the same checks.
//
// A dropped path is only opened and read, never run or written; what is not
// a level map (a folder, an empty or binary file) is reported as such.
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "tools/LevelChecks.h"

namespace eng {
class EventListener;
class Label;
}  // namespace eng

namespace larder {

class DetectionTmxScene : public eng::LayerColor {
public:
    // The custom event a window sends with the dropped files' paths (a
    // ValueVector of strings); the engine's own drop event is heard too.
    static constexpr const char* kDropEvent = "WM_DROPFILES";
    static constexpr float kCheckInterval = 0.5f;
    static constexpr float kFontSize = 40;
    static constexpr float kMargin = 50;

    static DetectionTmxScene* create();
    bool init() override;
    void onExit() override;

    // A drop: the first path is the file to check from now on (nothing
    // happens for an empty list).
    void check(const std::vector<std::string>& paths);
    // Checks the current file again (nothing while none was dropped).
    void _check(float dt);

    const std::string& getPath() const { return path_; }
    const LevelErrors& getErrors() const { return errors_; }
    eng::Label* getResultLabel() const { return result_; }
    eng::Size getMapSize() const { return mapSize_; }
    eng::Size getTileSize() const { return tileSize_; }

private:
    eng::Label* result_ = nullptr;
    std::string path_;
    LevelErrors errors_;
    eng::Size mapSize_, tileSize_;
    std::vector<eng::EventListener*> listeners_;
};

}  // namespace larder
