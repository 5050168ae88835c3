#pragma once
// The board: a 9 x 9 grid of cells, the tiles standing in them, the level's
// rule and the action list through which every step of a turn is ordered.
// The grid always holds the final state; animations only follow it, so the
// logic can be driven and checked without drawing anything.
//
// The board is a front: it keeps every entry point the game, the screen,
// the heroes and the tools call, and hands each to the part that owns its
// concern: the grid and its queries (BoardGrid), matching and the one
// legal-move search (BoardMatching), elimination and hits
// (BoardElimination), falling and refilling (BoardFalling), strikes, sweeps
// and combinations (BoardEffects), the turn sequence: swap, turn steps,
// hint and shuffle (BoardTurn), the judges and stars beside the rule
// (BoardGoals); the element families (elements/), the heroes (heroes/) and
// what the board shows (view/). The board itself keeps construction and the
// start sequence (ChessBoard.cpp), level loading (BoardLoading.cpp), the
// special tiles a group makes (BoardSpecials.cpp) and the element entry
// points (BoardElements.cpp).
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/view/BoardEffectPools.h"
#include "board/BoardEffects.h"
#include "board/BoardElimination.h"
#include "board/BoardFalling.h"
#include "board/BoardGoals.h"
#include "board/BoardGrid.h"
#include "board/BoardMatching.h"
#include "board/BoardEvent.h"
#include "board/BoardTurn.h"
#include "board/view/BoardUIState.h"
#include "board/view/BoardViewState.h"
#include "board/LevelRecord.h"
#include "board/MapLocation.h"
#include "board/MatchThreeTile.h"
#include "board/elements/ElementList.h"
#include "board/elements/PortalElement.h"
#include "board/heroes/BoardHeroes.h"
#include "board/view/BoardGuide.h"
#include "data/TableId.h"
#include "engine/core/Node.h"
#include "util/NodeFreeList.h"

namespace eng {
class Action;
class EventListener;
class ParticleSystemQuad;
class SkeletonAnimation;
class Sprite;
class TMXMapInfo;
class TMXTiledMap;
}  // namespace eng

namespace larder {

class ActionBase;
class ActionList;
class WrapAction;
class CustomProduceManager;
class MatchThreeRule;
class RandomFactory;
class SeparateMoveBy;
class BarrierGrid;
class MatchThreeCrab;
struct RuleInfo;

// A tile type and colour, as a spawn point makes them.
using ProduceTypeKey = std::pair<int, int>;

class MatchThreeChessBoard : public eng::Node {
public:
    static constexpr int kColumns = BoardGrid::kColumns;
    static constexpr int kRows = BoardGrid::kRows;
    using Grid = BoardGrid::Cells;
    using IntGrid = BoardGrid::Codes;

    using AffectType = BoardEffects::AffectType;
    static constexpr AffectType Eliminate = BoardEffects::Eliminate;
    static constexpr AffectType Convert = BoardEffects::Convert;

    using PathResult = FallPath;
    using SplitPathResult = FallPathPiece;
    using PathMap = FallPaths;

    // Action ids used on the board's list.
    static constexpr int kIdFallFunction = BoardFalling::kIdFallFunction;
    static constexpr int kIdFallStep = BoardFalling::kIdFallStep;
    static constexpr int kIdSameColor = 5;
    static constexpr int kIdSquareWait = 100;

    // Random colours that the fresh-board loop may redraw before it falls
    // back to colouring cell by cell.
    static constexpr int kFreshBoardAttempts = 200;
    // Line-free deals the fallback tries for one that has a move.
    static constexpr int kFallbackDeals = 20;
    // Waves with a group that one turn may cascade through before the
    // refill stops making groups: after them, every tile that falls or is
    // produced takes a level colour that lines up with nothing around it.
    // Spawn lists of one or two colours would otherwise cascade for minutes.
    static constexpr int kCascadeWaves = 30;
    // Redraws allowed per spawn point while a complete level avoids repeats.
    static constexpr int kProduceRedraws = 16;

    // The level comes from the play state and the level table. Null when the
    // record is missing or refused (getLastError() says why).
    static MatchThreeChessBoard* create(eng::Node* baseLayer, eng::Node* heroLayer, eng::Node* ruleLayer);
    // The level from a record at hand, with a fixed seed (tests, bots,
    // replays); seed 0 means "from the setting, else the time".
    static MatchThreeChessBoard* create(eng::Node* baseLayer, eng::Node* heroLayer, eng::Node* ruleLayer,
                                        const LevelRecord& record, int seed);
    static const std::string& getLastError();

    using eng::Node::init;
    bool init(eng::Node* baseLayer, eng::Node* heroLayer, eng::Node* ruleLayer, const LevelRecord* record,
              int seed);
    ~MatchThreeChessBoard() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- grid (BoardGrid: the cells, their tiles and the questions asked of them) ----
    static bool isValid(const MapLocation& l) { return BoardGrid::isValid(l); }
    bool isValid(const eng::Vec2& point) const;
    bool isValidLocation(const MapLocation& l) const { return grid_.isValidLocation(l); }
    MatchThreeTile* tileAt(const MapLocation& l) const { return grid_.tileAt(l); }
    static MatchThreeTile* tileAt(const Grid& grid, const MapLocation& l) { return BoardGrid::tileAt(grid, l); }
    void setTileAt(const MapLocation& l, MatchThreeTile* tile) { grid_.setTileAt(l, tile); }
    const Grid& getGrid() const { return grid_.cells(); }
    Grid& getGrid() { return grid_.cells(); }
    BoardGrid& grid() { return grid_; }
    const BoardGrid& grid() const { return grid_; }
    int getCellCode(const MapLocation& l) const { return grid_.getCellCode(l); }
    bool isEmpty(const MapLocation& l) const { return grid_.isEmpty(l); }
    bool canTouchTile(const MapLocation& l) const { return grid_.canTouchTile(l); }
    static bool canTouchTile(const Grid& grid, const MapLocation& l) { return BoardGrid::canTouchTile(grid, l); }
    bool canFallDown(const MapLocation& l) const { return grid_.canFallDown(l); }
    bool canMoveTo(const MapLocation& l) const { return grid_.canMoveTo(l); }
    bool isMatchSameColorTile(const MapLocation& a, const MapLocation& b) const {
        return grid_.isMatchSameColorTile(a, b);
    }
    // Elements that take a cell (flamers) make it a cell of the field.
    void setCellCode(const MapLocation& l, int code) { grid_.setCellCode(l, code); }
    void playCanNotTouchTile(const MapLocation& l);

    static eng::Vec2 positionForMapLoction(const MapLocation& l) { return positionForMapLoction(l.x, l.y); }
    static eng::Vec2 positionForMapLoction(int column, int row) { return BoardGrid::positionForMapLoction(column, row); }
    eng::Vec2 worldPositionForMapLoction(const MapLocation& l) const;
    static MapLocation mapLocationForPosition(const eng::Vec2& p) { return BoardGrid::mapLocationForPosition(p); }

    int getMapMinX() const { return grid_.getMapMinX(); }
    int getMapMaxX() const { return grid_.getMapMaxX(); }
    int getMapMinY() const { return grid_.getMapMinY(); }
    int getMapMaxY() const { return grid_.getMapMaxY(); }
    int getMapCenterX() const { return (getMapMinX() + getMapMaxX()) / 2; }
    int getMapCenterY() const { return (getMapMinY() + getMapMaxY()) / 2; }
    void computeMapBounds() { grid_.computeMapBounds(); }

    // Flood fill over orthogonal neighbours whose tile satisfies `pred`.
    void collectNeighbouringTiles(std::vector<MapLocation>& out, const MapLocation& start,
                                  const std::function<bool(const MatchThreeTile*)>& pred) const {
        grid_.collectNeighbouringTiles(out, start, pred);
    }

    // ---- tiles and pools ----
    int randTileColor();
    const std::vector<int>& getColors() const { return colors_; }
    MatchThreeTile* getFreeTile();
    void recycleTile(MatchThreeTile* tile);
    void recycleLocation(const MapLocation& l);
    void recycleLocationWithAnimation(const MapLocation& l, bool animate);
    void removeActionWithTile(MatchThreeTile* tile);
    ActionBase* moveTile(const std::map<MatchThreeTile*, MapLocation>& tileToLocation, float duration);
    void resetTilesFlag();
    void cleanTileFlag();
    int getTurnScore() const { return turnScore_; }

    // ---- state ----
    // Whether the board is drawn. A board made while the director draws no
    // scene (bots, replays) makes no pools, skeletons, sprites or labels for
    // its tiles and effects; what it decides is the same either way.
    bool isShown() const { return shown_; }
    bool isMoving() const { return moving_; }
    void setMoving(bool m) { moving_ = m; }
    bool isComplete() const { return complete_; }
    void setComplete(bool c) { complete_ = c; }
    bool canPause() const { return pauseAllowed_ && !complete_ && !guideLock_; }
    int getRound() const { return round_; }
    void setRound(int r) { round_ = r; }
    int getSteps() const { return steps_; }
    const std::string& getMapFileName() const { return mapFileName_; }
    const LevelRecord& getLevelRecord() const { return record_; }
    MatchThreeRule* getRule() const { return rule_; }
    CustomProduceManager* getProduceManager() const { return produce_; }
    RandomFactory* getRandom() const { return random_; }
    ActionList* getActionList() const { return actionList_; }
    // The game screen's layout (null for a board without a screen).
    eng::Node* getBaseLayer() const { return baseLayer_; }
    // What the board told the presentation, heroes, guide and audio, in order.
    BoardEvents& events() { return events_; }
    const BoardEvents& events() const { return events_; }
    // Why the map could not be read in full ("" when it was).
    const std::string& getMapError() const { return mapError_; }
    // What the load found doubtful but played on (custom spawn lists that
    // produce few or foreign colours), one "warn ..." line each.
    const std::vector<std::string>& getLoadWarnings() const { return loadWarnings_; }
    bool hasStockpot() const { return hasStockpot_; }
    void setBonusRelease(bool on) { bonusRelease_ = on; }
    int getPendingConversions() const { return pendingConversions_; }
    void resetPendingConversions() { pendingConversions_ = 0; }

    // ---- level loading ----
    static int getFirstGid(const eng::TMXMapInfo* mapInfo, const std::string& name);
    void initRule();
    void createMap();
    void initCaches();
    void createCustomSpawnPoint(const eng::TMXMapInfo* mapInfo);
    void setupTiles(eng::TMXTiledMap* map, const eng::TMXMapInfo* mapInfo);
    void createBase(eng::Node* node);
    void initChessBoardTiles();
    // True when the board holds no group of 3 and is not dead-locked.
    bool isFreshBoard() const;
    const std::vector<MapLocation>& getPepperExits() const;
    bool isPepperExit(const MapLocation& l) const;
    // How many random recolourings the fresh-board loop needed; -1 when it
    // fell back to colouring cell by cell.
    int getFreshBoardAttempts() const { return freshAttempts_; }

    // ---- matching and the legal-move rule (BoardMatching: swap, dead lock,
    // hint and bot all use the one search) ----
    static void getMatchTiles(const Grid& grid, std::vector<MapLocation>& out, const MapLocation& location) {
        BoardMatching::getMatchTiles(grid, out, location);
    }
    void getMatchTiles(std::vector<MapLocation>& out, const MapLocation& location) const {
        BoardMatching::getMatchTiles(grid_.cells(), out, location);
    }
    static void getSwapMatchTiles(Grid& grid, std::vector<MapLocation>& groupA, const MapLocation& a,
                                  std::vector<MapLocation>& groupB, const MapLocation& b) {
        BoardMatching::getSwapMatchTiles(grid, groupA, a, groupB, b);
    }
    static int getGenerateSpecialTileType(const std::vector<MapLocation>& group) {
        return BoardMatching::getGenerateSpecialTileType(group);
    }
    bool isDeadLock(const Grid& grid) const { return matching_.isDeadLock(grid); }
    bool isDeadLock() const { return isDeadLock(grid_.cells()); }
    using SwapKind = larder::SwapKind;
    using SwapCheck = larder::SwapCheck;
    // What swapping the tiles of a and b in grid does; both cells hold a tile.
    SwapCheck checkSwap(Grid& grid, const MapLocation& a, const MapLocation& b) const {
        return matching_.checkSwap(grid, a, b);
    }
    // Every legal swap of grid (BoardMatching::forEachLegalSwap).
    bool forEachLegalSwap(Grid& grid, bool bothWays, const std::function<bool(const SwapCheck&)>& visit) const {
        return matching_.forEachLegalSwap(grid, bothWays, visit);
    }
    const BoardMatching& matching() const { return matching_; }

    // ---- special tiles: which a group makes, where, and conversions (BoardSpecials.cpp) ----
    MapLocation findSpecialTileGenLocation(const std::vector<MapLocation>& group, const MapLocation& excluded);
    ActionBase* generateSpecialTile(const std::vector<MapLocation>& group, MapLocation& location);
    // Puts a new tile of the type on the cell at once, forcing out what stands there.
    void generateSpecialTile(const MapLocation& location, int type, int colour) {
        _generateSpecialTile(location, type, colour);
    }
    std::vector<MapLocation> getSpecialTileLocations(const std::vector<MapLocation>& group,
                                                     const MapLocation& exclude1, const MapLocation& exclude2) const;
    int getConvertType(int type);
    ActionBase* convertTileToSpecialType(const std::vector<MapLocation>& locations, int type);

    // ---- elimination and hits (BoardElimination) ----
    int eliminateTile(const MapLocation& location, bool force, bool animate, bool showScore) {
        return elimination_.eliminateTile(location, force, animate, showScore);
    }
    int eliminateNonSpecialTiles(const std::vector<MapLocation>& locations, bool showScore) {
        return elimination_.eliminateNonSpecialTiles(locations, showScore);
    }
    void affectAdjacentTile(const MapLocation& location) { elimination_.affectAdjacentTile(location); }
    void recursiveEliminateTiles(const MapLocation& origin, const std::vector<MapLocation>& locations) {
        elimination_.recursiveEliminateTiles(origin, locations);
    }
    void getActionEliminateSpecialTiles(WrapAction* composite, const std::vector<MapLocation>& locations) {
        elimination_.getActionEliminateSpecialTiles(composite, locations);
    }
    void eliminateSpecialTiles(const std::vector<MapLocation>& locations) {
        elimination_.eliminateSpecialTiles(locations);
    }
    // Sets off one special tile ahead of the action list (nothing when it is
    // not a special or has gone off already): a skill's hit on a special.
    void triggerSpecialTile(const MapLocation& location) { elimination_.triggerSpecialTile(location); }
    void clearAllSpecialTiles() { elimination_.clearAllSpecialTiles(); }
    void doSpecialTileEliminate(int type, const MapLocation& location, int value) {
        elimination_.doSpecialTileEliminate(type, location, value);
    }
    void doLinearEliminate(const MapLocation& location, bool horizontal) {
        elimination_.doLinearEliminate(location, horizontal);
    }
    void doSquareEliminate(const MapLocation& location) { elimination_.doSquareEliminate(location); }
    void doSuperSquareEliminate(const MapLocation& location) { elimination_.doSuperSquareEliminate(location); }
    static std::vector<MapLocation> getHorizontalEliminateLocations(const MapLocation& location) {
        return BoardElimination::getHorizontalEliminateLocations(location);
    }
    static std::vector<MapLocation> getVerticalEliminateLocations(const MapLocation& location) {
        return BoardElimination::getVerticalEliminateLocations(location);
    }
    static std::vector<MapLocation> getSquareEliminateLocations(const MapLocation& location, int radius) {
        return BoardElimination::getSquareEliminateLocations(location, radius);
    }
    void delayRunCollectTargetTileAction(int kind, const eng::Vec2& point);

    // ---- falling and refilling (BoardFalling) ----
    bool inSoup(const MapLocation& l) const;
    int getFallZoneBottom() const { return falling_.getFallZoneBottom(); }
    // The same cell, orthogonal neighbours with no wall between them, or
    // diagonal neighbours with an open way round one side of their corner.
    bool isConnect(const MapLocation& a, const MapLocation& b) const;
    bool hasTileFallDown(const MapLocation& l) const { return falling_.hasTileFallDown(l); }
    void getFallDownAndFillPaths(PathMap& paths) { falling_.getFallDownAndFillPaths(paths); }
    void insertFallPath(PathMap& paths, int step, const MapLocation& from, const MapLocation& to,
                        bool throughPortal, bool upward) {
        falling_.insertFallPath(paths, step, from, to, throughPortal, upward);
    }
    void splitPath(std::vector<SplitPathResult>& pieces, const std::vector<MapLocation>& path,
                   const std::vector<MapLocation>& portalEntrances) const {
        BoardFalling::splitPath(pieces, path, portalEntrances);
    }
    void adjustTiles() { falling_.adjustTiles(); }
    ActionBase* getActionAdjustTiles() { return falling_.getActionAdjustTiles(); }
    // A portal jump: the tile slides out one way while a pooled copy slides
    // in at `destination`; the copy goes back to the pool at the end.
    SeparateMoveBy* createSeparateMove(MatchThreeTile* tile, float duration, const eng::Vec2& destination,
                                       int directionOut, int directionIn) {
        return falling_.createSeparateMove(tile, duration, destination, directionOut, directionIn);
    }
    SeparateMoveBy* createSeparateMove(MatchThreeTile* tile, float duration, const eng::Vec2& destination,
                                       int direction) {
        return createSeparateMove(tile, duration, destination, direction, direction);
    }
    // Seconds a walking piece of `cells` cells takes.
    static float walkDuration(std::size_t cells, bool upward) { return BoardFalling::walkDuration(cells, upward); }
    const std::map<MapLocation, MatchThreeTile*>& getProducedTiles() const { return falling_.getProducedTiles(); }
    // The last fall step's paths and each tile's start delay (for tests and bots).
    const PathMap& getLastPaths() const { return falling_.getLastPaths(); }
    // Fall steps of this turn whose scan found a group (reset at turn end).
    int getCascadeWaves() const { return falling_.getCascadeWaves(); }

    // ---- lightning, sweeps and combinations (BoardEffects) ----
    std::vector<MapLocation> getLightningAffectLocations(const MapLocation& origin, const MapLocation& other,
                                                         int count, AffectType affect) {
        return effects_.getLightningAffectLocations(origin, other, count, affect);
    }
    void doLightningEliminate(const MapLocation& origin, const MapLocation& other,
                              const std::vector<MapLocation>& targets) {
        effects_.doLightningEliminate(origin, other, targets);
    }
    void doLightningConvert(const MapLocation& origin, const MapLocation& other,
                            const std::vector<MapLocation>& targets, int type) {
        effects_.doLightningConvert(origin, other, targets, type);
    }
    void doSameColorEliminate(const MapLocation& origin, const std::vector<MapLocation>& targets) {
        effects_.doSameColorEliminate(origin, targets);
    }
    void doSameColorConvert(const MapLocation& origin, const std::vector<MapLocation>& targets, int type) {
        effects_.doSameColorConvert(origin, targets, type);
    }
    void runSameColorSweep(const MapLocation& location, int colour) { effects_.runSameColorSweep(location, colour); }
    void doAllTileEliminate() { effects_.doAllTileEliminate(); }
    void doTwoSpecialTilesEliminate(int kind, const MapLocation& a, const MapLocation& b, int colour) {
        effects_.doTwoSpecialTilesEliminate(kind, a, b, colour);
    }
    void elminateTwoSpecialTiles(const MapLocation& a, const MapLocation& b) { effects_.elminateTwoSpecialTiles(a, b); }
    void elminateSameColorTile(const MapLocation& a, const MapLocation& b) { effects_.elminateSameColorTile(a, b); }
    void convertTileType(const MapLocation& location, int type, bool raise) {
        effects_.convertTileType(location, type, raise);
    }
    std::vector<MapLocation> getSameColorEliminateLocations(const MapLocation& location, int colour) const {
        return grid_.getSameColorEliminateLocations(location, colour);
    }
    std::vector<MapLocation> getSameTypeLocations(int type) const { return grid_.getSameTypeLocations(type); }
    std::vector<MapLocation> getAllTileLocations() const { return grid_.getAllTileLocations(); }
    std::vector<MapLocation> getAllOrdinaryLocations() const { return grid_.getAllOrdinaryLocations(); }
    std::vector<MapLocation> getHarmfulLocations(bool ordinary, bool obstacles) const;
    int getLargestNumberColor() const { return grid_.getLargestNumberColor(); }
    std::vector<int> getCurrentColors() const { return grid_.getCurrentColors(); }
    // The combination kind of two special types (table 2), 0 when unknown.
    static int getCombineType(int typeA, int typeB) { return BoardEffects::getCombineType(typeA, typeB); }
    static constexpr int kCombineTable = table::kCombinations;

    // ---- rules, goals and judges (BoardGoals) ----
    int getStarCount() const { return goals_.getStarCount(); }
    // 3, or 4 on levels with a fourth star once the player holds one there.
    int getStarBoxCount() const { return goals_.getStarBoxCount(); }
    // Hands the victory sequence the world positions of the layout's
    // "star_pos_<count>_<k>" markers.
    void setWinStarPosition(eng::Node* node, int count) { BoardGoals::setWinStarPosition(node, count); }
    void initJudger() { goals_.initJudger(); }
    void judersPlayGameStart() { goals_.playGameStart(); }
    void juderPlayCollect(int goalIndex) { goals_.playCollect(goalIndex); }
    const std::vector<int>& getJudgeIds() const { return goals_.getJudgeIds(); }
    MatchThreeJudger* getJudge(int goalIndex) const { return goals_.getJudge(goalIndex); }
    // How many times each judge reacted, in goal order.
    const std::vector<int>& getJudgeReactions() const { return goals_.getJudgeReactions(); }

    // ---- what the board shows (view/BoardPools.h, view/BoardView.cpp) ----
    BoardPools& pools() { return view_.pools; }
    const BoardPools& pools() const { return view_.pools; }
    // The lattice behind the cells: a corner piece "<baseName>_0_<code>.png"
    // at every lattice point (the code tells which of the four cells around
    // it exist) and a "base.png" under every cell.
    void createBase(eng::Node* node, const std::string& baseName, int columns, int rows, const IntGrid& cellCodes);
    eng::SpriteBatchNode* getBaseBatch() const { return view_.baseBatch; }
    // A goal item's flight from `point` (board space) to its goal slot
    // (getTargetPosition, with the game screen).
    void runCollectTargetTileAction(int kind, const eng::Vec2& point);
    int getFlightsInAir() const { return view_.flightsInAir; }
    int getFlightsLanded() const { return view_.flightsLanded; }

    // ---- element entry points (board/elements/, one processor per family) ----
    ElementList& elements() { return elements_; }
    // The heroes' entry points (board/heroes/).
    BoardHeroes& heroes() { return heroes_; }
    const BoardHeroes& heroes() const { return heroes_; }
    // The tutorial guide of guide levels (view/BoardGuide.h).
    BoardGuide& guide() { return guide_; }
    const BoardGuide& guide() const { return guide_; }
    const ElementList& elements() const { return elements_; }
    // The layer the element markers hang in (null before the map is read).
    eng::Node* getMarkerLayer() const { return markerLayer_; }
    // The layer of the ice pictures, under the tiles (null before the map is read).
    eng::Node* getIceLayer() const { return iceLayer_; }
    // Bits 1 << direction of the cell's walls (0 top, 1 bottom, 2 left, 3 right).
    int getAroundBarriers(const MapLocation& l) const;
    void setAroundBarriers(const MapLocation& l, int bits);
    // The walls around a cell: top, left, bottom, right.
    void getAroundBarriers(const MapLocation& l, bool out[4]) const;
    const BarrierGrid& getBarrierGrid() const;
    // Wall edges of the map's runs that lay outside the grid and were dropped.
    int getBarriersOutside() const;
    bool hasIceAt(const MapLocation& l) const { return getIceLevel(l) >= 1; }
    // Crabs (the crab family), in the order they came on the board; the
    // tiles call these.
    MatchThreeCrab* attachNewCrab(MatchThreeTile* tile, int maxLevel, int level);
    // The crab leaves the board (its tile is recycled, or it died).
    void releaseCrab(MatchThreeCrab* crab);
    // A hit on the crab's tile: a level less, or its death at the last one.
    void hitCrab(MatchThreeCrab* crab);
    std::vector<MatchThreeCrab*> getCrabs() const;
    // Recycles a tile that is in no cell once the attachment's animation
    // has played (at once when nothing is drawn).
    void recycleTileAfterAnimation(MatchThreeTile* tile, int tag);
    const PortalObjectData* hasPortalAt(const MapLocation& l) const;
    void addPortal(const MapLocation& entrance, const MapLocation& exit);
    int getIceLevel(const MapLocation& l) const;
    void setIceLevel(const MapLocation& l, int level);
    void demoteIce(const MapLocation& l);
    bool inOil(const MapLocation& l) const;
    void addOil(const MapLocation& l);
    void collectOil(const MapLocation& l);
    void collectOils(const std::vector<MapLocation>& ls);
    bool hasOil() const;
    bool hasFireAt(const MapLocation& l) const;
    void setFireAt(const MapLocation& l, bool on);
    // A flame reaches the cell; true when it burnt the tile to charcoal.
    bool addFireAt(const MapLocation& l);
    void removeFireAt(const MapLocation& l);
    void decFlamerColdDown();
    bool hasFirstRoundFlamer() const;
    // Water or a water jet stands on the board.
    bool hasWater() const;
    // Water may spread while the board keeps more than 2 x colours + 1
    // ordinary unlocked tiles.
    bool canWaterPervade(int ordinaryTiles) const;
    int getSoupRows() const;
    void setSoupRows(int rows);
    // Shrimps and their injectors (elements/ShrimpElement.h).
    void chargeShrimpInjector(MatchThreeTile* injector);
    void shrimpInjectorSpawn(const MapLocation& l);
    void getCanShrimpJumpLocations(std::vector<MapLocation>& out, int column, int row) const;
    // A destroyed stockpot raises the soup by a row.
    void collectSoup();
    // The pepper leaves through the exit at `l` and counts for its goal.
    void collectPepper(MatchThreeTile* pepper, const MapLocation& l);
    // The tofu a group of soybeans makes (on `location`, or on a cell of the
    // group drawn when it runs); null when the group makes none.
    ActionBase* generateTofuTile(const std::vector<MapLocation>& group, const MapLocation& location);
    void collectEnergy(const eng::Vec2& point, int colour, bool force);

    // ---- touches, swaps and the turn cycle (BoardTurn, over BoardSwap.cpp,
    // BoardTurn.cpp, BoardPrompt.cpp, BoardShuffle.cpp; its state in
    // BoardTurnState.h) ----
    struct PromptMatchData {
        MapLocation from = MapLocation::NullLocation;
        MapLocation to = MapLocation::NullLocation;
        std::vector<MapLocation> tiles;  // the group the move makes; empty for two specials
    };
    static bool isAdjacentLocation(const MapLocation& a, const MapLocation& b) { return BoardTurn::isAdjacentLocation(a, b); }
    bool checkMatchMaplocation(const MapLocation& a, const MapLocation& b) const { return turn_.checkMatchMaplocation(a, b); }
    ActionBase* swapTileAction(float duration, const MapLocation& a, const MapLocation& b) { return turn_.swapTileAction(duration, a, b); }
    bool tryMatch(const MapLocation& a, const MapLocation& b) { return turn_.tryMatch(a, b); }
    int getMatchColor(std::size_t sizeA, std::size_t sizeB, int colourB, int colourA) const { return turn_.getMatchColor(sizeA, sizeB, colourB, colourA); }
    void setListener(eng::EventListener* listener) { turn_.state().listener = listener; }
    eng::EventListener* getListener() const { return turn_.state().listener; }
    ActionBase* getTurnEndCheck() { return turn_.getTurnEndCheck(); }
    void turnEnd() { turn_.turnEnd(); }
    void checkStep() { turn_.checkStep(); }
    void checkDeadLock() { turn_.checkDeadLock(); }
    bool shuffleTiles() { return turn_.shuffleTiles(); }
    bool getShuffleMoveInfoMap(std::map<MatchThreeTile*, MapLocation>& tileToLocation) { return turn_.getShuffleMoveInfoMap(tileToLocation); }
    void releaseSpecialTilesAsStep() { turn_.releaseSpecialTilesAsStep(); }
    static std::pair<int, std::string> getStepAward(int index) { return BoardTurn::getStepAward(index); }
    void searchPromptMatch() { turn_.searchPromptMatch(); }
    void promptMatch() { turn_.promptMatch(); }
    void updateCheckPrompt(float dt) { turn_.updateCheckPrompt(dt); }
    void pausePromptMatch() { turn_.pausePromptMatch(); }
    void cancelPromptMatch() { turn_.cancelPromptMatch(); }
    const std::vector<MapLocation>& getPrompt() const { return turn_.state().prompt; }
    // The add-steps offer and its two answers.
    void showAddStep5() { turn_.showAddStep5(); }
    void addStepHandle() { turn_.addStepHandle(); }
    void declineAddStep() { turn_.declineAddStep(); }
    void showLose(int reason) { turn_.showLose(reason); }
    void showVictory() { turn_.showVictory(); }
    // The guide lock: while on, only the forced pair may be swapped (a null
    // pair allows any swap).
    bool isGuideLock() const { return guideLock_; }
    void setGuideLock(bool on, const MapLocation& a = MapLocation::NullLocation,
                      const MapLocation& b = MapLocation::NullLocation) { turn_.setGuideLock(on, a, b); }
    void setSteps(int steps) { steps_ = steps; }
    BoardTurnState& turnState() { return turn_.state(); }
    const BoardTurnState& turnState() const { return turn_.state(); }
    const LevelOutcome& getOutcome() const { return turn_.state().outcome; }
    const NodeFreeList<MatchThreeTile>* getTilePool() const { return tilePool_; }
    // The swap and shuffle move duration (the parameter table, else 0.2 s).
    static float getSwapDuration() { return BoardTurn::getSwapDuration(); }
    // The rest of a turn after the player's match, up to its end-of-turn check.
    void appendTurnCascade(WrapAction* turn, int passiveColor) { turn_.appendTurnCascade(turn, passiveColor); }
    // The element processors run every turn; each finds its own work.
    void processConveyorBelt() { turn_.processConveyorBelt(); }
    void processBambooRecover() { turn_.processBambooRecover(); }
    void processCrabs() { turn_.processCrabs(); }
    void processShrimp() { turn_.processShrimp(); }
    void processWaterGroup() { turn_.processWaterGroup(); }
    void processWaterJet() { turn_.processWaterJet(); }
    void processFlamer() { turn_.processFlamer(); }
    void processBurn() { turn_.processBurn(); }
    void hideCombo();

    // ---- the game screen: step counter, score, stars, goal slots (view/BoardUI.cpp) ----
    void initUI();
    void setSceneId(int id);
    void initRuleUI();
    void showGameTarget();
    void showCloudAnimation(int index);
    void shakeCloudAnimation(int index);
    void updateRoundLabel(int steps, bool animate);
    // One collected item of the kind has reached its slot.
    void updateTargetNumber(int kind);
    // The world position of the goal's icon; for a goal without a slot, the
    // middle of the board's top edge.
    eng::Vec2 getTargetPosition(int kind);
    bool hasTargetSlot(int kind) const;
    // The met goal's dish flies from `position` (world space) to its judge.
    void addDish(int goalIndex, const eng::Vec2& position);
    void updateUI();
    void setScoreLayerZOrder(int z);
    // The "no moves, shuffling" caption over the board.
    void showShuffleCaption();
    void showScore(int tileType, int colour, int score, const MapLocation& cell);
    void showBubble(const MapLocation& cell);
    void showBubble(const eng::Vec2& position);
    void showScoreEffect(const eng::Vec2& from, const eng::Vec2& to, eng::ParticleSystemQuad* particles,
                         NodeFreeList<eng::ParticleSystemQuad>* pool);
    void updateScoreLabel();
    // Which goals get the screen's slots: the first three of a kind the
    // screen knows, as indices into the rule's list.
    static std::vector<int> goalSlotIndices(const std::vector<RuleInfo>& rules);
    // A score as a percentage of the ring's full value (0 when the level
    // has neither a full value nor a star threshold).
    float scorePercent(std::int64_t value) const;
    const BoardUIState& uiState() const { return ui_; }

    // ---- effects, combos and sounds (view/BoardEffectPools.cpp,
    // view/BoardEffectAnimations.cpp, view/BoardCombo.cpp, view/BoardAudio.cpp) ----
    void createEffects();
    // The conversion arrows of the same-colour conversion.
    void createChangeArrowList();
    BoardEffectPools& effects() { return fx_; }
    const BoardEffectPools& effects() const { return fx_; }
    // A burst from the pool at a board point (or a cell centre), back in
    // its pool 1.5 s later; null when the pool has none.
    eng::ParticleSystemQuad* showParticle(ParticlePool* pool, const eng::Vec2& position);
    eng::ParticleSystemQuad* showParticle(ParticlePool* pool, const MapLocation& cell);
    void playRemoveEffect(const MapLocation& cell);
    void playLinearEffect(const MapLocation& cell, bool horizontal);
    void playFullScreenLinearEffect();
    // A hidden bolt from `from` to `to`; the caller shows it and plays it.
    eng::SkeletonAnimation* getOneLighting(const eng::Vec2& from, const eng::Vec2& to);
    // A passive-skill ball of the hero at `from`, turned towards `to`.
    eng::SkeletonAnimation* getEnergyBall(int heroIndex, const eng::Vec2& from, const eng::Vec2& to);
    eng::SkeletonAnimation* showAnimation(SkeletonPool* pool, const MapLocation& cell);
    // The conversion glow on a tile: "feng", sparkles, then "liang".
    void showConversion(const MatchThreeTile* tile);
    void funnyAnimation(const MapLocation& a, const MapLocation& b);
    void initCombo();
    void showCombo(bool playAudio, int add);
    void showComboLabel();
    void playComboAudio();
    void showEncourage(int count);
    // The first row of the encouragement table whose range holds count.
    static bool getEncourageIndex(std::int64_t count, int& index, std::string& name);
    static constexpr int kEncourageTable = table::kEncouragements;
    // The encouragement skeleton, made here when the screen did not make it.
    eng::SkeletonAnimation* getEncourageSkeleton();
    void playCollectAudio(int kind);
    // Records the sound among the events and plays it.
    void playEffect(int id);
    // The comet that carries a remaining step to its tile in the bonus.
    void showStepStreak(float duration, const eng::Vec2& from, const eng::Vec2& to);

    MatchThreeChessBoard() = default;

private:
    // The parts the board fronts work on its state as its own code does.
    friend class BoardEffects;
    friend class BoardElimination;
    friend class BoardFalling;
    friend class BoardTurn;

    // The steps behind the public entry points of the same name.
    void _generateSpecialTile(const MapLocation& location, int type, int colour);
    ActionBase* _eliminateSpecialTile(const MapLocation& location) { return elimination_.releaseSpecialTile(location); }
    ActionBase* _eliminateSpecialTiles(const std::vector<MapLocation>& locations) {
        return elimination_.releaseSpecialTiles(locations);
    }
    void _doLightningEliminate(const MapLocation& origin, const MapLocation& other,
                               const std::vector<MapLocation>& targets, AffectType affect, int type) {
        effects_.strikeLightning(origin, other, targets, affect, type);
    }
    void _doSameColorEliminate(const MapLocation& origin, const std::vector<MapLocation>& targets,
                               AffectType affect, int type) {
        effects_.sweepSameColour(origin, targets, affect, type);
    }
    void _hideComboAnim();

    void showRoundLabel(int steps, bool animate);
    eng::Action* slotTimeline(int index, int first, int last);
    const BoardGoalSlot* findGoalSlot(int kind) const;

    void startSequence();
    // The start's last step: the guide takes over, or input is accepted.
    void openForInput();
    bool barrierBetween(const MapLocation& a, const MapLocation& b) const;
    void recolourFallback();
    void colourWithoutLines();
    std::vector<MapLocation> shuffled(std::vector<MapLocation> v);
    void pushFront(ActionBase* action);

    BoardGrid grid_;
    BoardMatching matching_{*this};
    BoardElimination elimination_{*this};
    // Strikes, sweeps and combinations (the pools they draw from are fx_).
    BoardEffects effects_{*this};
    BoardFalling falling_{*this};
    std::vector<int> colors_;
    std::string mapFileName_;
    std::string mapError_;
    std::vector<std::string> loadWarnings_;
    LevelRecord record_;
    int steps_ = 0;
    int round_ = 0;
    int turnScore_ = 0;
    int freshAttempts_ = 0;
    int pendingConversions_ = 0;
    int flights_ = 0;

    MatchThreeRule* rule_ = nullptr;
    CustomProduceManager* produce_ = nullptr;
    RandomFactory* random_ = nullptr;
    ActionList* actionList_ = nullptr;
    eng::Node* baseLayer_ = nullptr;
    eng::Node* heroLayer_ = nullptr;
    eng::Node* ruleLayer_ = nullptr;
    eng::Node* iceLayer_ = nullptr;
    eng::Node* markerLayer_ = nullptr;
    NodeFreeList<MatchThreeTile>* tilePool_ = nullptr;

    ElementList elements_;
    BoardHeroes heroes_{*this};
    BoardGuide guide_{*this};
    BoardGoals goals_{*this};


    BoardEvents events_;
    BoardTurn turn_{*this};
    BoardEffectPools fx_;
    BoardViewState view_;
    BoardUIState ui_;
    eng::SkeletonAnimation* encourageSkeleton_ = nullptr;  // "lianji", made by initUI
    bool shown_ = true;
    // The boosters chosen before the level (the play state's list, taken over
    // when the board is made), presented at the end of the start sequence.
    std::list<int> chosenBoosters_;
    bool complete_ = false;
    bool moving_ = false;
    bool pauseAllowed_ = false;
    bool guideLock_ = false;
    bool hasStockpot_ = false;
    bool bonusRelease_ = false;
};

}  // namespace larder
