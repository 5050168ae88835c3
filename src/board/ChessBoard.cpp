// Construction, the grid and its tiles, the start sequence.
#include <ctime>

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/ShellAction.h"
#include "actions/SpawnAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/CustomProduceManager.h"
#include "board/MatchThreeChessBoard.h"
#include "board/elements/MatchThreeCrab.h"
#include "engine/core/Director.h"
#include "board/MatchThreeRule.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "profile/UserData.h"
#include "engine/core/Actions.h"
#include "engine/media/SpriteFrameCache.h"
#include "larder_settings.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
std::string& lastError() {
    static std::string error;
    return error;
}
}  // namespace

const std::string& MatchThreeChessBoard::getLastError() { return lastError(); }

MatchThreeChessBoard* MatchThreeChessBoard::create(eng::Node* baseLayer, eng::Node* heroLayer,
                                                   eng::Node* ruleLayer) {
    lastError().clear();
    DBC* table = DBCManage::getInstance()->getDataBase(GameData::kLevelTable);
    const int realId = GameData::getInstance()->getRealLevelId();
    if (!table) {
        lastError() = fmt::format("level {}: no level table", realId);
        return nullptr;
    }
    LevelRecord record;
    if (!LevelRecord::fromTable(*table, realId, record, &lastError())) return nullptr;
    return eng::createAndInit<MatchThreeChessBoard>(baseLayer, heroLayer, ruleLayer, &record, 0);
}

MatchThreeChessBoard* MatchThreeChessBoard::create(eng::Node* baseLayer, eng::Node* heroLayer,
                                                   eng::Node* ruleLayer, const LevelRecord& record, int seed) {
    lastError().clear();
    if (!record.validate(&lastError())) return nullptr;
    return eng::createAndInit<MatchThreeChessBoard>(baseLayer, heroLayer, ruleLayer, &record, seed);
}

MatchThreeChessBoard::~MatchThreeChessBoard() {
    // The tiles outlive the element families (they are children of the
    // node): none may still point at a crab of the family going now.
    for (MatchThreeCrab* crab : getCrabs())
        if (crab->tile) crab->tile->removeCrab();
}

bool MatchThreeChessBoard::init(eng::Node* baseLayer, eng::Node* heroLayer, eng::Node* ruleLayer,
                                const LevelRecord* record, int seed) {
    if (!record || !eng::Node::init()) return false;
    record_ = *record;
    // The boosters chosen for this level are the board's from now on, so
    // that boards made one after the other each present their own.
    chosenBoosters_.swap(GameData::getInstance()->selectedItems);
    GameData::getInstance()->selectedItems.clear();
    if (elements_.all().empty()) addBoardElements(elements_, *this);
    shown_ = eng::Director::getInstance()->isSceneDrawn();
    // 1. The generator, seeded from the caller, else the setting, else the clock.
    random_ = RandomFactory::create();
    addChild(random_);
    int s = seed;
    if (s == 0) s = static_cast<int>(settings::kSeedBoard);
    if (s == 0) s = static_cast<int>(std::time(nullptr));
    random_->setSeed(s);
    actionList_ = ActionList::create();
    addChild(actionList_);
    // 2.
    round_ = 0;
    turnScore_ = 0;
    baseLayer_ = baseLayer;
    heroLayer_ = heroLayer;
    ruleLayer_ = ruleLayer;
    // 3. The sheets of the board's pictures; a missing sheet leaves its
    // pictures out (fixture levels and headless tools have none).
    for (const char* sheet : {"elements.plist", "bases.plist"}) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        events_.record({.kind = BoardEventKind::LoadSpriteFrames, .text = sheet});
    }
    // 4.
    setContentSize({TileSize.width * kColumns, TileSize.height * kRows});
    // 5.
    initRule();
    createMap();
    if (std::string why = elements_.refusal(); !why.empty()) {
        lastError() = fmt::format("level {}: map \"{}\" refused: {}", record_.id, mapFileName_, why);
        return false;
    }
    createEffects();
    initUI();
    heroes_.initActors();
    initJudger();
    initCombo();
    // 6..8.
    events_.record({.kind = BoardEventKind::SetLastInputTime});
    events_.record({.kind = BoardEventKind::Listen, .text = "ev_cancel_prompt"});
    events_.record({.kind = BoardEventKind::Schedule, .value = 500, .text = "updateCheckPrompt"});
    events_.record({.kind = BoardEventKind::StopAllAudio});
    events_.record({.kind = BoardEventKind::PlayMusic, .value = 50, .text = GameData::getInstance()->spMode ? "special" : "normal"});
    playEffect(sound::kLevelStarts);
    // 9. No touch before the start sequence ends.
    moving_ = true;
    return true;
}

void MatchThreeChessBoard::onEnterTransitionDidFinish() {
    eng::Node::onEnterTransitionDidFinish();
    scheduleOnce([this](float) { startSequence(); }, 0.01f, "start");
}

void MatchThreeChessBoard::onExit() {
    events_.record({.kind = BoardEventKind::Unlisten, .text = "ev_cancel_prompt"});
    guide_.detach();
    eng::Node::onExit();
}

void MatchThreeChessBoard::startSequence() {
    events_.record({.kind = BoardEventKind::ShowOpening});
    playEffect(sound::kScrollOpens);
    ActionList& list = *actionList_;
    list << FunctionAction::create([this] { showGameTarget(); }) << WaitAction::create(1.5f)
         << FunctionAction::create([this] { judersPlayGameStart(); }) << WaitAction::create(0.4f)
         << FunctionAction::create([this] {
                heroes_.startActors();
                events_.record({.kind = BoardEventKind::RecordStart});
                pauseAllowed_ = true;
            });
    if (!chosenBoosters_.empty()) {
        list << WaitAction::create(0.8f) << FunctionAction::create([this] {
                 actionList_->pushFront(heroes_.boosters().itemsShowAction(chosenBoosters_));
             })
             << SyncAction::create();
    }
    list << FunctionAction::create([this] {
        events_.record({.kind = BoardEventKind::PandaStart});
        // Water spreads and flamers at 0 shoot before the first move; each
        // closes with an end-of-turn check, which also opens the board.
        const bool water = hasWater(), flamers = hasFirstRoundFlamer();
        if (water || flamers) {
            WrapAction* first = WrapAction::create();
            if (water) {
                first->pushBack(WaitAction::create(0.8f));
                first->pushBack(FunctionAction::create([this] { processWaterGroup(); }));
                first->pushBack(SyncAction::create());
                first->pushBack(FunctionAction::create([this] { processWaterJet(); }));
                first->pushBack(SyncAction::create());
                first->pushBack(getTurnEndCheck());
            }
            if (flamers) {
                first->pushBack(WaitAction::create(0.8f));
                first->pushBack(FunctionAction::create([this] { processFlamer(); }));
                first->pushBack(SyncAction::create());
                first->pushBack(FunctionAction::create([this] { processBurn(); }));
                first->pushBack(SyncAction::create());
                first->pushBack(getTurnEndCheck());
            }
            first->pushBack(FunctionAction::create([this] {
                if (!turn_.state().outcome.ended && !complete_ && GameData::getInstance()->isGuideLevel()) openForInput();
            }));
            pushFront(first);
            return;
        }
        // A board dealt without a possible move (an empty field under
        // spawn points, fixed tiles that leave none, a deal the fresh-board
        // loop could not mend) would wait for a touch for ever: it first
        // gets a fall step (spawn points fill what is empty), then the
        // dead-lock check a turn ends with.
        if (!isDeadLock()) {
            openForInput();
            return;
        }
        events_.record({.kind = BoardEventKind::StartDeadLock});
        WrapAction* fill = WrapAction::create();
        fill->pushBack(getActionAdjustTiles());
        fill->pushBack(SyncAction::create());
        fill->pushBack(FunctionAction::create([this] {
            if (!isDeadLock()) {
                openForInput();
                return;
            }
            // Shuffled as at the end of a turn (the shuffle's own end-of-turn
            // check opens the board), else lost for want of a move. A level
            // without goals has nothing to lose and opens as it is.
            if (shuffleTiles()) return;
            if (!complete_) {
                showLose(1);
                return;
            }
            openForInput();
        }));
        pushFront(fill);
    });
}

void MatchThreeChessBoard::openForInput() {
    const bool guide = GameData::getInstance()->isGuideLevel();
    if (guide) {
        guideLock_ = true;
        events_.record({.kind = BoardEventKind::StartGuide});
        guide_.startGuide();
    } else {
        moving_ = false;
    }
}

bool MatchThreeChessBoard::isValid(const eng::Vec2& p) const {
    const eng::Size& s = getContentSize();
    return p.x >= 0 && p.x < s.width && p.y >= 0 && p.y < s.height;
}

void MatchThreeChessBoard::playCanNotTouchTile(const MapLocation& l) {
    const MatchThreeTile* t = tileAt(l);
    if (t && t->isShrimp()) events_.record({.kind = BoardEventKind::Refuse, .cell = l});
}

eng::Vec2 MatchThreeChessBoard::worldPositionForMapLoction(const MapLocation& l) const {
    return convertToWorldSpace(positionForMapLoction(l));
}

int MatchThreeChessBoard::randTileColor() {
    if (colors_.empty()) return MatchThreeTile::ColorNone;
    return colors_[static_cast<std::size_t>(random_->randomIndex(static_cast<int>(colors_.size())))];
}

MatchThreeTile* MatchThreeChessBoard::getFreeTile() {
    if (!tilePool_) initCaches();
    MatchThreeTile* t = tilePool_->getNode();
    if (t) t->resetTile();
    return t;
}

void MatchThreeChessBoard::recycleTile(MatchThreeTile* tile) {
    if (!tile) return;
    tile->resetTile();
    if (tilePool_) tilePool_->recycle(tile);
}

void MatchThreeChessBoard::recycleLocation(const MapLocation& l) {
    MatchThreeTile* t = tileAt(l);
    if (!t) return;
    removeActionWithTile(t);
    setTileAt(l, nullptr);
    recycleTile(t);
}

void MatchThreeChessBoard::removeActionWithTile(MatchThreeTile* tile) {
    if (!tile) return;
    // Every eliminated tile comes here: the list finds the tile's shell by
    // its target instead of being walked from the front.
    if (ActionBase* shell = actionList_->getFirstShellOn(tile)) actionList_->removeAction(shell);
}

ActionBase* MatchThreeChessBoard::moveTile(const std::map<MatchThreeTile*, MapLocation>& tileToLocation,
                                           float duration) {
    for (auto& [tile, l] : tileToLocation) setTileAt(l, tile);
    WrapAction* wrap = WrapAction::create();
    for (auto& [tile, l] : tileToLocation)
        wrap->pushBack(ShellAction::create(tile, eng::MoveTo::create(duration, positionForMapLoction(l)), false));
    return wrap;
}

void MatchThreeChessBoard::resetTilesFlag() {
    for (auto& column : grid_.cells())
        for (MatchThreeTile* t : column)
            if (t) t->resetFlag();
    turnScore_ = 0;
}

void MatchThreeChessBoard::cleanTileFlag() {
    resetTilesFlag();
    for (auto& column : grid_.cells())
        for (MatchThreeTile* t : column) {
            if (!t) continue;
            t->shrimpJump = false;
            if (t->isFlamer()) t->refreshImage();
        }
}

void MatchThreeChessBoard::pushFront(ActionBase* action) {
    if (action) actionList_->pushFront(action);
}

std::vector<MapLocation> MatchThreeChessBoard::shuffled(std::vector<MapLocation> v) {
    for (std::size_t i = 1; i < v.size(); ++i)
        std::swap(v[i], v[static_cast<std::size_t>(random_->randomIndex(static_cast<int>(i + 1)))]);
    return v;
}

void MatchThreeChessBoard::delayRunCollectTargetTileAction(int kind, const eng::Vec2& point) {
    // The flight starts 0.1 s after the tile went.
    scheduleOnce(
        [this, kind, point](float) {
            events_.record({.kind = BoardEventKind::Collect,
                            .value = kind,
                            .value2 = static_cast<int>(point.x),
                            .value3 = static_cast<int>(point.y)});
            runCollectTargetTileAction(kind, point);
        },
        0.1f, fmt::format("collect{}", ++flights_));
}

void MatchThreeChessBoard::collectEnergy(const eng::Vec2& point, int colour, bool force) {
    heroes_.collectEnergy(point, colour, force);
}

}  // namespace larder
