#pragma once
// The game-play layer of the game scene: the screen's layers, the board,
// and the finger rules that turn touches into a selected cell and a swap
// request.
#include <memory>
#include <string>

#include "board/LevelRecord.h"
#include "board/MapLocation.h"
#include "engine/core/Layer.h"

namespace eng {
class Event;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace eng

namespace larder {

class MatchThreeChessBoard;

class MatchThreeController : public eng::Layer {
public:
    // Screen units a finger must travel for a drag to count.
    static constexpr int kDragThreshold = 10;
    static constexpr float kBoardY = 220;
    static constexpr int kTagOverlay = 10;

    // The level from the play state and the level table.
    static MatchThreeController* create();
    // A level record at hand with a fixed seed (tools, tests, replays).
    static MatchThreeController* create(const LevelRecord& record, int seed);

    ~MatchThreeController() override;
    void onExit() override;
    using eng::Layer::init;
    bool init() override;
    bool init(const LevelRecord* record, int seed);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    void createUI();
    void initPauseLayer();
    void initActorLayer();
    bool createMap();
    // The pause button's click.
    void onPauseClicked();
    // The cell under a point of the screen, NullLocation off the board.
    MapLocation mapLocationForTouch(const eng::Vec2& point) const;
    void resetChessboard();

    MatchThreeChessBoard* getBoard() const { return board_; }
    const MapLocation& getSelected() const { return selected_; }
    bool isTapMode() const { return tapMode_; }
    eng::Node* getSelectionFrame() const { return frame_; }
    eng::Node* getBaseLayer() const { return baseLayer_; }
    eng::Node* getRuleLayer() const { return ruleLayer_; }
    eng::Node* getHeroLayer() const { return heroLayer_; }
    // Why the board could not be made ("" when it was).
    const std::string& getError() const { return error_; }

    MatchThreeController() = default;

private:
    void hideFrame();
    void showFrameAt(const MapLocation& l);
    void removeScreen();

    MatchThreeChessBoard* board_ = nullptr;
    eng::Node* baseLayer_ = nullptr;
    eng::Node* heroLayer_ = nullptr;
    eng::Node* ruleLayer_ = nullptr;
    eng::Node* pausePanel_ = nullptr;
    eng::Node* rankUpPanel_ = nullptr;
    eng::Node* frame_ = nullptr;
    MapLocation selected_ = MapLocation::NullLocation;
    bool tapMode_ = false;
    eng::EventListenerTouchOneByOne* touchListener_ = nullptr;
    eng::EventListenerCustom* resetListener_ = nullptr;
    eng::EventListenerCustom* promptListener_ = nullptr;
    std::unique_ptr<LevelRecord> record_;
    int seed_ = 0;
    std::string error_;
};

}  // namespace larder
