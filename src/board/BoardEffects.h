#pragma once
// Effects and combinations: lightning strikes and their targets, same-colour
// sweeps, the all-tile clear, what two special tiles swapped together do, and
// the conversion of tiles into another type. Each effect decides at once
// which cells it takes and orders its steps on the board's action list; the
// animations only follow.
#include <vector>

#include "board/MapLocation.h"

namespace larder {

class MatchThreeChessBoard;

class BoardEffects {
public:
    enum AffectType : int { Eliminate = 0, Convert = 1 };

    explicit BoardEffects(MatchThreeChessBoard& board) : b_(board) {}

    // Up to `count` targets for a strike from origin (other is spared too),
    // drawn at random and spread more than 2 cells apart where they can be.
    std::vector<MapLocation> getLightningAffectLocations(const MapLocation& origin, const MapLocation& other,
                                                         int count, AffectType affect);
    void doLightningEliminate(const MapLocation& origin, const MapLocation& other,
                              const std::vector<MapLocation>& targets);
    void doLightningConvert(const MapLocation& origin, const MapLocation& other,
                            const std::vector<MapLocation>& targets, int type);
    // Bolts from cell to cell, a tenth of a second apart; each removes (or
    // converts) its target, and the origin goes last.
    void strikeLightning(const MapLocation& origin, const MapLocation& other, const std::vector<MapLocation>& targets,
                         AffectType affect, int type);

    // A sweep of the colour (0: the colour with most tiles; 7 tofu; 8 the
    // soybeans, which turn to tofu).
    void runSameColorSweep(const MapLocation& location, int colour);
    void doSameColorEliminate(const MapLocation& origin, const std::vector<MapLocation>& targets);
    void doSameColorConvert(const MapLocation& origin, const std::vector<MapLocation>& targets, int type);
    void sweepSameColour(const MapLocation& origin, const std::vector<MapLocation>& targets, AffectType affect,
                         int type);
    // A sweep swapped with an ordinary tile: the sweep takes that colour.
    void elminateSameColorTile(const MapLocation& a, const MapLocation& b);
    void doAllTileEliminate();

    // The combination kind of two special types (the combinations table), 0
    // when unknown.
    static int getCombineType(int typeA, int typeB);
    void elminateTwoSpecialTiles(const MapLocation& a, const MapLocation& b);
    void doTwoSpecialTilesEliminate(int kind, const MapLocation& a, const MapLocation& b, int colour);

    // The tile takes the type at once; the glow only shows it.
    void convertTileType(const MapLocation& location, int type, bool raise);

private:
    MatchThreeChessBoard& b_;
};

}  // namespace larder
