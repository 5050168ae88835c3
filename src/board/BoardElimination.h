#pragma once
// Elimination and hits: removing one tile (its score, goal and energy, the
// hits it deals its neighbours and the ice under it), a group, the areas of
// lines and squares, and the release of special tiles, one sweep per wave.
#include <vector>

#include "board/MapLocation.h"

namespace larder {

class ActionBase;
class MatchThreeChessBoard;
class MatchThreeTile;
class WrapAction;

class BoardElimination {
public:
    explicit BoardElimination(MatchThreeChessBoard& board) : b_(board) {}

    // The tile's score, or 0 when it only took a hit (force removes it anyway).
    int eliminateTile(const MapLocation& location, bool force, bool animate, bool showScore);
    int eliminateNonSpecialTiles(const std::vector<MapLocation>& locations, bool showScore);
    void affectAdjacentTile(const MapLocation& location);
    void recursiveEliminateTiles(const MapLocation& origin, const std::vector<MapLocation>& locations);
    // The release of one special tile (or of several), null when there is none.
    ActionBase* releaseSpecialTile(const MapLocation& location);
    ActionBase* releaseSpecialTiles(const std::vector<MapLocation>& locations);
    void getActionEliminateSpecialTiles(WrapAction* composite, const std::vector<MapLocation>& locations);
    void eliminateSpecialTiles(const std::vector<MapLocation>& locations);
    void triggerSpecialTile(const MapLocation& location);
    void clearAllSpecialTiles();
    void doSpecialTileEliminate(int type, const MapLocation& location, int value);
    void doLinearEliminate(const MapLocation& location, bool horizontal);
    void doSquareEliminate(const MapLocation& location);
    void doSuperSquareEliminate(const MapLocation& location);
    static std::vector<MapLocation> getHorizontalEliminateLocations(const MapLocation& location);
    static std::vector<MapLocation> getVerticalEliminateLocations(const MapLocation& location);
    static std::vector<MapLocation> getSquareEliminateLocations(const MapLocation& location, int radius);
    // A sweep waits for the first sync of the list: one per wave.
    void queueSameColor(ActionBase* action, MatchThreeTile* tile);

private:
    MatchThreeChessBoard& b_;
};

}  // namespace larder
