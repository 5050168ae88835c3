#pragma once
// One level played on this thread's headless director: a fresh scene with
// the game-play layer, frames stepped with a fixed dt, and touches given
// between frames exactly as a finger gives them. Every touch is kept with
// its frame, so that the game can be replayed.
#include <cstdint>
#include <string>
#include <vector>

#include "board/LevelRecord.h"
#include "board/MapLocation.h"
#include "engine/core/Event.h"
#include "engine/core/Geometry.h"

namespace eng {
class Scene;
}

namespace larder {

class MatchThreeChessBoard;
class MatchThreeController;
struct LevelOutcome;

struct GameConfig {
    LevelRecord record;
    int seed = 7;
    float dt = 1.0f / 60.0f;
    // Whether a won level goes into the profile (tools keep games apart
    // from the player's progress).
    bool storeResult = false;
    // 0 declines every add-steps offer; n accepts the first n.
    int acceptAddSteps = 0;
    // Whether frames draw the scene. Tools that only play leave it off:
    // drawing the tiles' skeletons is most of a frame's cost, and nothing
    // the game decides depends on it.
    bool draw = false;
    // The bot casts its heroes' skills through their buttons (SkillPlayer).
    bool castSkills = false;
    // Boosters chosen before the level (item ids 7, 8, 9), as the start
    // panel leaves them in the play state.
    std::vector<int> boosters;
};

struct ReplayTouch {
    std::uint64_t frame = 0;
    int phase = 0;  // 0 began, 1 moved, 2 ended
    int id = 0;
    eng::Vec2 point;
};

class GameSession {
public:
    // Frames a game may take before it counts as hung.
    static constexpr std::uint64_t kDefaultFrameBound = 2'000'000;

    GameSession() = default;
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Resets this thread's director and builds the level; false with a
    // message when the level cannot be built.
    bool start(const GameConfig& config, std::string* error);
    void step(int frames = 1);
    // Given now, before the next frame, and kept for the replay.
    void touch(int phase, int id, const eng::Vec2& point);
    // A finger on `a`'s centre dragged to `b`'s and lifted.
    void swapByDrag(const MapLocation& a, const MapLocation& b);
    // A finger put down on `point` and lifted a frame later.
    void tap(const eng::Vec2& point);
    // Follows the level's tutorial guide one touch (or one frame of waiting
    // for its step to be ready); false when the guide asks nothing now.
    bool followGuide();
    // Steps until the board takes input again or the level has ended;
    // false when `maxFrames` passed first.
    bool waitForInput(std::uint64_t maxFrames);
    bool acceptsInput() const;
    bool isOver() const;

    MatchThreeChessBoard* board() const;
    MatchThreeController* controller() const { return controller_; }
    const LevelOutcome& outcome() const;
    std::uint64_t frame() const { return frame_; }
    const std::vector<ReplayTouch>& touches() const { return touches_; }
    const GameConfig& config() const { return config_; }
    // Add-steps offers this game said yes to.
    int addStepsTaken() const { return addStepsTaken_; }
    eng::Vec2 cellPoint(const MapLocation& l) const;

private:
    GameConfig config_;
    eng::Scene* scene_ = nullptr;
    MatchThreeController* controller_ = nullptr;
    std::uint64_t frame_ = 0;
    std::vector<ReplayTouch> touches_;
    int addStepsTaken_ = 0;
    bool started_ = false;
};

}  // namespace larder
