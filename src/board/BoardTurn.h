#pragma once
// The turn sequence: a swap request and its legality (BoardSwap.cpp), the
// order in which the board's elements act after the player's match, the
// end-of-turn checks, the end-of-level bonus and the ends of a level
// (BoardTurn.cpp), the hint (BoardPrompt.cpp) and the shuffle of a board
// without moves (BoardShuffle.cpp). It keeps what the board remembers
// between touches and turns (BoardTurnState).
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardTurnState.h"
#include "board/MapLocation.h"

namespace larder {

class ActionBase;
class MatchThreeChessBoard;
class MatchThreeTile;
class WrapAction;

class BoardTurn {
public:
    explicit BoardTurn(MatchThreeChessBoard& board) : b_(board) {}

    BoardTurnState& state() { return state_; }
    const BoardTurnState& state() const { return state_; }

    // ---- the swap ----
    static float getSwapDuration();
    static bool isAdjacentLocation(const MapLocation& a, const MapLocation& b);
    bool checkMatchMaplocation(const MapLocation& a, const MapLocation& b) const;
    void setGuideLock(bool on, const MapLocation& a, const MapLocation& b);
    ActionBase* swapTileAction(float duration, const MapLocation& a, const MapLocation& b);
    int getMatchColor(std::size_t sizeA, std::size_t sizeB, int colourB, int colourA) const;
    bool tryMatch(const MapLocation& a, const MapLocation& b);

    // ---- the turn's steps and its end ----
    void processConveyorBelt();
    void processBambooRecover();
    void processCrabs();
    void processShrimp();
    void processWaterGroup();
    void processWaterJet();
    void processFlamer();
    void processBurn();
    void appendTurnCascade(WrapAction* turn, int passiveColor);
    ActionBase* getTurnEndCheck();
    void turnEnd();
    void checkStep();
    void checkDeadLock();
    static std::pair<int, std::string> getStepAward(int index);
    void releaseSpecialTilesAsStep();
    void showAddStep5();
    void addStepHandle();
    void declineAddStep();
    void showLose(int reason);
    void showVictory();

    // ---- the hint ----
    void searchPromptMatch();
    void updateCheckPrompt(float dt);
    void promptMatch();
    void pausePromptMatch();
    void cancelPromptMatch();

    // ---- the shuffle ----
    bool getShuffleMoveInfoMap(std::map<MatchThreeTile*, MapLocation>& tileToLocation);
    bool shuffleTiles();

private:
    MatchThreeChessBoard& b_;
    BoardTurnState state_;
};

}  // namespace larder
