#include "tools/GameSession.h"

#include <mutex>

#include "board/view/BoardGuide.h"

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeController.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "tools/GuidePlayer.h"

namespace larder {

namespace {
constexpr float kDesignWidth = 720;
constexpr float kDesignHeight = 1280;
const LevelOutcome kNoOutcome{};
// Building a level writes process-wide state (the board's last error, the
// play state's tile-set offset); games on several threads build one at a
// time and then play side by side.
std::mutex& buildMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

GameSession::~GameSession() {
    if (started_) eng::Director::reset();
}

bool GameSession::start(const GameConfig& config, std::string* error) {
    eng::Director::reset();
    started_ = true;
    config_ = config;
    frame_ = 0;
    touches_.clear();
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize({kDesignWidth, kDesignHeight});
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ShowAll);
    director->setSceneDrawn(config.draw);
    scene_ = eng::Scene::create();
    {
        std::lock_guard lock(buildMutex());
        // The board takes the chosen boosters from the play state as it is made.
        GameData::getInstance()->selectedItems.assign(config.boosters.begin(), config.boosters.end());
        controller_ = MatchThreeController::create(config.record, config.seed);
        GameData::getInstance()->selectedItems.clear();
        if (!controller_) {
            if (error) *error = MatchThreeChessBoard::getLastError();
            return false;
        }
    }
    // A level whose map could not be read in full is not played: its
    // results would say nothing about the level.
    if (!controller_->getBoard()->getMapError().empty()) {
        if (error) *error = controller_->getBoard()->getMapError();
        controller_ = nullptr;
        return false;
    }
    BoardTurnState& turn = controller_->getBoard()->turnState();
    turn.storeResult = config.storeResult;
    const int accept = config.acceptAddSteps;
    addStepsTaken_ = 0;
    turn.addStepAnswer = [this, accept](int offers) {
        const bool take = offers < accept;
        addStepsTaken_ += take ? 1 : 0;
        return take;
    };
    scene_->addChild(controller_);
    director->runWithScene(scene_);
    return true;
}

void GameSession::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        eng::Director::getInstance()->step(config_.dt);
        ++frame_;
    }
}

void GameSession::touch(int phase, int id, const eng::Vec2& point) {
    touches_.push_back({frame_, phase, id, point});
    const eng::EventTouch::Code code = phase == 0   ? eng::EventTouch::Code::Began
                                       : phase == 1 ? eng::EventTouch::Code::Moved
                                                    : eng::EventTouch::Code::Ended;
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(code, id, point);
}

eng::Vec2 GameSession::cellPoint(const MapLocation& l) const {
    MatchThreeChessBoard* b = board();
    return b ? b->worldPositionForMapLoction(l) : eng::Vec2{};
}

void GameSession::swapByDrag(const MapLocation& a, const MapLocation& b) {
    const eng::Vec2 from = cellPoint(a), to = cellPoint(b);
    touch(0, 0, from);
    step();
    touch(1, 0, (from + to) * 0.5f);
    step();
    touch(2, 0, to);
}

void GameSession::tap(const eng::Vec2& point) {
    touch(0, 0, point);
    step();
    touch(2, 0, point);
}

bool GameSession::followGuide() {
    const MatchThreeChessBoard* b = board();
    if (!b) return false;
    const GuideRequest r = guideRequest(*b);
    switch (r.kind) {
        case GuideRequest::None: return false;
        case GuideRequest::Wait: break;
        case GuideRequest::Swap: swapByDrag(r.from, r.to); break;
        case GuideRequest::Tap: tap(r.point); break;
    }
    // The skill button's tap opens the choice of the cell at once (the
    // board is busy until it is chosen): the guide's cell is tapped next.
    if (b->guide().getSkillCell() != MapLocation::NullLocation) tap(b->worldPositionForMapLoction(b->guide().getSkillCell()));
    step();
    return true;
}

MatchThreeChessBoard* GameSession::board() const { return controller_ ? controller_->getBoard() : nullptr; }

const LevelOutcome& GameSession::outcome() const {
    const MatchThreeChessBoard* b = board();
    return b ? b->getOutcome() : kNoOutcome;
}

bool GameSession::acceptsInput() const {
    const MatchThreeChessBoard* b = board();
    return b && !b->isMoving() && !b->getOutcome().ended;
}

bool GameSession::isOver() const { return outcome().ended; }

bool GameSession::waitForInput(std::uint64_t maxFrames) {
    for (std::uint64_t n = 0; n < maxFrames; ++n) {
        if (acceptsInput() || isOver()) return true;
        step();
    }
    return acceptsInput() || isOver();
}

}  // namespace larder
