#pragma once
// The game scene: hosts the game-play layer (MatchThreeController) of the
// level the play state names, and leads back to the level map when the
// level ends, is left from the pause screen, or cannot be played at all.
//
// A level that cannot be built (no row in the level table, a map that does
// not read) shows why, with a button back to the map, instead of an empty
// or broken board. The back key asks the controller to pause.
#include <string>

#include "engine/core/Layer.h"

namespace eng {
class EventListenerCustom;
}
namespace larder {
class MatchThreeChessBoard;
class MatchThreeController;
class GameStandInButton;
class TemporaryGamePausePanel;
class TemporaryGameResultCaption;

class GameScene : public eng::Layer {
public:
    // How long the result caption stays before the map comes back.
    static constexpr float kResultSeconds = 2.5f;
    static constexpr int kZPause = 20;
    static constexpr int kZResult = 21;
    // How the map is entered after leaving from the pause screen or a
    // refused level (as the pause panel's leave button does).
    static constexpr int kStageEnterLeft = 3;

    static GameScene* create();
    // A fixed seed for the boards of the levels that follow (repeatable
    // runs: tools, tests, bug reports); 0 leaves it to the board.
    static void setBoardSeed(int seed);
    static int getBoardSeed();
    ~GameScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    int getLevelId() const { return level_; }
    bool isSpecial() const { return special_; }
    // The game-play layer, null when the level was refused.
    larder::MatchThreeController* getController() const { return controller_; }
    larder::MatchThreeChessBoard* getBoard() const;
    // Why the level was refused ("" when it plays).
    const std::string& getError() const { return error_; }
    // The refused level's way back to the map.
    GameStandInButton* getBackButton() const { return back_; }
    TemporaryGamePausePanel* getPausePanel() const { return pause_; }
    TemporaryGameResultCaption* getResultCaption() const { return result_; }
    bool isLeaving() const { return leaving_; }

    // The back key: closes the pause screen, hurries the result caption,
    // leaves a refused level, and otherwise asks the controller to pause.
    void onBackKey();
    void showPause();
    void resumeFromPause();
    // Sets how the map is to be entered and goes there (once).
    void leaveToMap(int stageEnterMode);

private:
    static larder::MatchThreeController* createController();
    void showRefusal();
    void showResult();
    void setLevelPaused(bool paused);

    int level_ = 0;
    bool special_ = false;
    std::string error_;
    larder::MatchThreeController* controller_ = nullptr;
    GameStandInButton* back_ = nullptr;
    TemporaryGamePausePanel* pause_ = nullptr;
    TemporaryGameResultCaption* result_ = nullptr;
    eng::EventListenerCustom* pauseListener_ = nullptr;
    float resultShownFor_ = 0;
    bool leaving_ = false;
};

}  // namespace larder
