#pragma once
// TEMPORARY: stands in for the game-play layer until the board's controller
// exists. Says which level was entered, loads its board when the level's
// record and map are there, plays the level music, and goes back to the
// level map when tapped.
#include "engine/core/Layer.h"

namespace larder {
class MatchThreeChessBoard;
}

class TemporaryGameScene : public eng::Layer {
public:
    static TemporaryGameScene* create();
    bool init() override;
    void onEnter() override;

    int getLevelId() const { return level_; }
    bool isSpecial() const { return special_; }
    // The level's board, or null when it could not be loaded.
    larder::MatchThreeChessBoard* getBoard() const { return board_; }

private:
    int level_ = 0;
    bool special_ = false;
    bool leaving_ = false;
    larder::MatchThreeChessBoard* board_ = nullptr;
};
