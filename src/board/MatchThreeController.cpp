/*
 * Runs a match-three level screen: stacks the layout layers, places the board among them and turns
 * touches into swap attempts on it. Initialisation builds the layers first, then the board from
 * them, and only then registers the touch handler, two custom events and a repeating hint check. A
 * touch is judged in two halves, where the start picks a tile or notes a second tap, and the end
 * works out the target cell and hands the pair to the board. The selected cell and the tap flag
 * carry state between those halves and between touches. A reset event tears down the screen and
 * rebuilds it from the stored level and seed.
 */
#include "board/MatchThreeController.h"

#include <cstdlib>

#include <fmt/format.h>

#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/Helper.h"

namespace larder {

namespace {
// Sibling order inside this layer, where higher values draw on top: the selection frame (2) covers
// the board (1) but stays under the hero layer (3).
constexpr int kZBase = 0, kZBoard = 1, kZFrame = 2, kZHero = 3, kZRule = 5, kZPause = 11, kZRankUp = 14;
constexpr float kPromptInterval = 0.5f;

// A layout at the visible size, under the name the screen asks for; an
// empty layer of that name when the layout is not there (tools and tests
// that bring no content).
eng::Node* makeLayer(const std::string& name) {
    eng::Node* layer = eng::ui::LayoutReader::createNodeWithVisibleSize(name);
    if (!layer) {
        layer = eng::Layer::create();
        layer->setContentSize(eng::Director::getInstance()->getVisibleSize());
    }
    layer->setName(name);
    return layer;
}
}  // namespace

MatchThreeController* MatchThreeController::create() { return eng::createAndInit<MatchThreeController>(); }

MatchThreeController* MatchThreeController::create(const LevelRecord& record, int seed) {
    return eng::createAndInit<MatchThreeController>(&record, seed);
}

MatchThreeController::~MatchThreeController() {
    // A controller that never entered a scene (its level was refused) has
    // had no onExit; its event listeners must not outlive it.
    if (eng::Director* d = eng::Director::peekInstance()) {
        if (resetListener_) d->getEventDispatcher()->removeEventListener(resetListener_);
        if (promptListener_) d->getEventDispatcher()->removeEventListener(promptListener_);
    }
}

bool MatchThreeController::init() { return init(nullptr, 0); }

bool MatchThreeController::init(const LevelRecord* record, int seed) {
    if (!eng::Layer::init()) return false;
    // Keeps a private copy, so the caller's record need not outlive this call and a reset can
    // build the same level again.
    if (record) record_ = std::make_unique<LevelRecord>(*record);
    seed_ = seed;
    createUI();
    // A refused level stops here with the reason in error_, before any listener has been
    // registered.
    if (!createMap()) return false;
    // The selection frame ("xuan_zhong_kuang", looping) is drawn by the
    // presentation; here it is the node that carries its place.
    frame_ = eng::Node::create();
    frame_->setName("xuan_zhong_kuang");
    frame_->setVisible(false);
    addChild(frame_, kZFrame);

    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    touchListener_ = eng::EventListenerTouchOneByOne::create();
    touchListener_->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    events->addEventListenerWithSceneGraphPriority(touchListener_, this);
    board_->setListener(touchListener_);
    resetListener_ = events->addCustomEventListener("ev_reset_chessboard", [this](eng::EventCustom*) {
        resetChessboard();
    });
    // The hint stops whenever a tile is picked up.
    promptListener_ = events->addCustomEventListener("ev_cancel_prompt", [this](eng::EventCustom*) {
        if (board_) board_->pausePromptMatch();
    });
    // The callback reads board_ on each tick instead of capturing a pointer, so it follows the new
    // board after a reset and does nothing while there is none.
    schedule([this](float dt) {
        if (board_) board_->updateCheckPrompt(dt);
    }, kPromptInterval, "updateCheckPrompt");
    events->setEnabled(true);
    return true;
}

void MatchThreeController::onExit() {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    if (resetListener_) events->removeEventListener(resetListener_);
    if (promptListener_) events->removeEventListener(promptListener_);
    // Clearing the pointers keeps the destructor from removing the same listeners a second time.
    resetListener_ = promptListener_ = nullptr;
    eng::Layer::onExit();
}

void MatchThreeController::createUI() {
    baseLayer_ = makeLayer("BaseLayer.csb");
    addChild(baseLayer_, kZBase);
    ruleLayer_ = makeLayer("RuleLayer.csb");
    addChild(ruleLayer_, kZRule);
    initPauseLayer();
    initActorLayer();
    rankUpPanel_ = eng::Node::create();
    rankUpPanel_->setName("RankUpPanel");
    addChild(rankUpPanel_, kZRankUp);
}

void MatchThreeController::initPauseLayer() {
    pausePanel_ = eng::Node::create();
    pausePanel_->setName("PausePanel");
    addChild(pausePanel_, kZPause);
    // The cast also yields null when nothing by that name is found, so one check covers a missing
    // button and a node of the wrong type. The base layer is new on each call, so its button gets
    // its click handler here every time.
    auto* button = dynamic_cast<eng::ui::Widget*>(eng::ui::Helper::seekWidgetByName(baseLayer_, "zan_ting"));
    if (!button) {
        // A bare base layer still has a pause button, without a picture.
        button = eng::ui::Button::create();
        button->setName("zan_ting");
        baseLayer_->addChild(button);
    }
    button->addClickEventListener([this](eng::Ref*) { onPauseClicked(); });
}

void MatchThreeController::initActorLayer() {
    heroLayer_ = makeLayer("ActorLayer.csb");
    addChild(heroLayer_, kZHero);
}

bool MatchThreeController::createMap() {
    // Needs the three layers from createUI. With no stored record, the board is created without a
    // level or seed.
    board_ = record_ ? MatchThreeChessBoard::create(baseLayer_, heroLayer_, ruleLayer_, *record_, seed_)
                     : MatchThreeChessBoard::create(baseLayer_, heroLayer_, ruleLayer_);
    if (!board_) {
        error_ = MatchThreeChessBoard::getLastError();
        return false;
    }
    error_.clear();
    addChild(board_, kZBoard);
    const float width = eng::Director::getInstance()->getWinSize().width;
    // Centres the board horizontally: a 600 wide board in a 640 wide window starts at x = 20.
    board_->setPosition({(width - board_->getContentSize().width) / 2, kBoardY});
    // Null during init, which attaches the listener itself later; on a reset this hands the
    // existing listener to the new board.
    if (touchListener_) board_->setListener(touchListener_);
    // Starts the new board's input clock at the present time, scaled by 1000, so 12.5 becomes
    // 12500, rather than leaving it at an earlier value.
    board_->turnState().lastInputMs = eng::Director::getInstance()->getTotalTime() * 1000.0;
    return true;
}

void MatchThreeController::onPauseClicked() {
    if (!board_ || !board_->canPause()) return;
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("ev_show_pause");
    board_->playEffect(sound::kButton);
}

MapLocation MatchThreeController::mapLocationForTouch(const eng::Vec2& point) const {
    if (!board_) return MapLocation::NullLocation;
    const eng::Vec2 p = board_->convertToNodeSpace(point);
    // Points left of or below the board would truncate onto its first
    // column or row.
    if (!board_->isValid(p)) return MapLocation::NullLocation;
    return MatchThreeChessBoard::mapLocationForPosition(p);
}

void MatchThreeController::hideFrame() {
    if (frame_) frame_->setVisible(false);
}

void MatchThreeController::showFrameAt(const MapLocation& l) {
    if (!frame_ || !board_) return;
    // The frame is a child of this layer, not of the board, so the cell's world position is
    // converted into this layer's space.
    frame_->setPosition(convertToNodeSpace(board_->worldPositionForMapLoction(l)));
    frame_->setVisible(true);
}

bool MatchThreeController::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // 1.
    if (!board_ || board_->isMoving()) return false;
    // 2.
    const MapLocation cell = mapLocationForTouch(touch->getLocation());
    if (cell == MapLocation::NullLocation || board_->isEmpty(cell)) {
        selected_ = MapLocation::NullLocation;
        hideFrame();
        return false;
    }
    // 3.
    if (selected_ != MapLocation::NullLocation && cell != selected_) {
        tapMode_ = true;
        return true;
    }
    // 4.
    tapMode_ = false;
    if (board_->canTouchTile(cell)) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("ev_cancel_prompt");
        showFrameAt(cell);
        // The selection outlives a touch that ends without a drag, which is what lets a later tap
        // on another cell complete the pair.
        selected_ = cell;
        return true;
    }
    board_->playCanNotTouchTile(cell);
    return false;
}

void MatchThreeController::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (!board_) return;
    // 1.
    MapLocation target = selected_;
    if (tapMode_) {
        // Uses the cell under the lifted finger, which may differ from the one first pressed or be
        // NullLocation when off the board.
        target = mapLocationForTouch(touch->getLocation());
    } else if (selected_ != MapLocation::NullLocation) {
        const eng::Vec2 d = touch->getLocation() - touch->getStartLocation();
        const int dx = static_cast<int>(d.x), dy = static_cast<int>(d.y);
        // The longer axis decides the direction, and the target is one cell away however long the
        // drag. A move of (-40.7, 12.3) truncates to (-40, 12) and, if 40 reaches the threshold,
        // picks the cell to the left. An exact diagonal such as (30, 30) matches neither branch,
        // so the target stays equal to the selection and the tile remains selected.
        if (std::abs(dx) > std::abs(dy) && std::abs(dx) >= kDragThreshold)
            target = {selected_.x + (dx > 0 ? 1 : -1), selected_.y};
        else if (std::abs(dy) > std::abs(dx) && std::abs(dy) >= kDragThreshold)
            target = {selected_.x, selected_.y + (dy > 0 ? -1 : 1)};  // rows count downwards
    }
    // 2.
    if (target != selected_ && selected_ != MapLocation::NullLocation) {
        const bool adjacent = MatchThreeChessBoard::isAdjacentLocation(selected_, target);
        // A drag from an edge tile can point outside the grid, so isValid has to come before
        // canTouchTile. Only an adjacent, connected pair reaches tryMatch; other adjacent pairs
        // get funnyAnimation, and distant cells start no move.
        if (MatchThreeChessBoard::isValid(target) && board_->canTouchTile(target)) {
            if (adjacent && board_->isConnect(selected_, target)) {
                board_->tryMatch(selected_, target);
                hideFrame();
            } else if (adjacent) {
                board_->funnyAnimation(selected_, target);
            }
            if (tapMode_) frame_->setPosition(convertToNodeSpace(board_->worldPositionForMapLoction(target)));
        } else if (adjacent) {
            board_->funnyAnimation(selected_, target);
        }
        // The pair is used up whatever the outcome, so the next touch starts a fresh selection.
        selected_ = MapLocation::NullLocation;
    }
    // 3.
    tapMode_ = false;
}

void MatchThreeController::removeScreen() {
    // Iterates over the addresses of the members so that each one is nulled, not just a copy. The
    // selection frame is not in the list; it survives and is reused with the next board.
    for (eng::Node** n : {&baseLayer_, &heroLayer_, &ruleLayer_, &pausePanel_, &rankUpPanel_}) {
        if (*n) (*n)->removeFromParent();
        *n = nullptr;
    }
    if (board_) board_->removeFromParent();
    board_ = nullptr;
}

void MatchThreeController::resetChessboard() {
    tapMode_ = false;
    selected_ = MapLocation::NullLocation;
    hideFrame();
    // Must run before createUI, which overwrites the layer pointers and would leave the old nodes
    // attached with nothing here to reach them by.
    removeScreen();
    createUI();
    createMap();
    if (eng::Node* overlay = getChildByTag(kTagOverlay)) overlay->removeFromParent();
}

}  // namespace larder
