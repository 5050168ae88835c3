#pragma once
// The game scene: hosts the game-play layer (MatchThreeController) of the
// level the play state names with the panels of a level (pause, the
// add-steps offer, the payment spinner, the rank-up notice), shows the
// result or defeat screen when the level ends, and leads back to the level
// map from there, from the pause panel, or when the level cannot be played
// at all.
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
class AddStepPanel;
class DefeatScreen;
class PausePanel;
class RankUpPanel;
class VictoryScreen;
class WaitMessagePanel;

class GameScene : public eng::Layer {
public:
    static constexpr int kZPause = 20;
    static constexpr int kZResult = 12;
    static constexpr int kZAddStep = 19;
    static constexpr int kZRankUp = 22;
    static constexpr int kZWait = 30;
    // A rank-up notice is given this long before the result screen.
    static constexpr float kRankUpSeconds = 2.0f;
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
    // The pause panel while it is open, else null.
    larder::PausePanel* getPausePanel() const;
    larder::VictoryScreen* getVictoryScreen() const { return victory_; }
    larder::DefeatScreen* getDefeatScreen() const { return defeat_; }
    larder::AddStepPanel* getAddStepPanel() const { return addStep_; }
    larder::WaitMessagePanel* getWaitPanel() const { return wait_; }
    larder::RankUpPanel* getRankUpPanel() const { return rankUp_; }
    // A result or defeat screen is up (or on its way).
    bool isShowingResult() const { return resultShown_; }
    bool isLeaving() const { return leaving_; }
    // The places a win gained on the level's leaderboard (0 when none).
    static int rankPlacesGained(int level, bool sp, int previousBest, int score);

    // The back key: closes the pause panel, leaves from a result screen,
    // refuses the add-steps offer, leaves a refused level, and otherwise
    // asks the controller to pause.
    void onBackKey();
    void showPause();
    void resumeFromPause();
    // Sets how the map is to be entered and goes there (once).
    void leaveToMap(int stageEnterMode);

private:
    static larder::MatchThreeController* createController();
    void showRefusal();
    void showResult();
    void showResultScreen();
    void offerSteps(int offers);
    void setLevelPaused(bool paused);

    int level_ = 0;
    bool special_ = false;
    std::string error_;
    larder::MatchThreeController* controller_ = nullptr;
    GameStandInButton* back_ = nullptr;
    larder::PausePanel* pause_ = nullptr;
    larder::VictoryScreen* victory_ = nullptr;
    larder::DefeatScreen* defeat_ = nullptr;
    larder::AddStepPanel* addStep_ = nullptr;
    larder::WaitMessagePanel* wait_ = nullptr;
    larder::RankUpPanel* rankUp_ = nullptr;
    eng::EventListenerCustom* pauseListener_ = nullptr;
    bool resultShown_ = false;
    bool leaving_ = false;
};

}  // namespace larder
