#pragma once
// The heroes' active skills on the board: eliminate a cross (hero 0),
// freeze the step counter (hero 1), shuffle with lightning (hero 2) and
// restore the board as it was before the last move (hero 3). A skill first
// spends its hero's energy, then the hero's introduction plays and the
// feature runs; the casting flag holds off every other skill meanwhile.
// Features spend no step and do not advance the round.
#include <functional>
#include <map>
#include <vector>

#include "board/MapLocation.h"

namespace eng {
class EventListenerTouchOneByOne;
class Node;
class SkeletonAnimation;
class Touch;
class Event;
}

namespace larder {

class MatchThreeChessBoard;
class MatchThreeTile;
class MaskLayer;
class WrapAction;

class BoardSkills {
public:
    // Moves a freeze spares.
    static constexpr int kFreezeMoves = 3;
    static constexpr int kFreezeMax = 9;
    static constexpr int kFreezeTag = 10;

    // One hit of the eliminate cross.
    struct skillItemStruct {
        MapLocation location;
        eng::SkeletonAnimation* effect = nullptr;
        int order = 0;         // along the whole cross, 0..17
        int linePosition = 0;  // along its own line, 0..8
    };

    explicit BoardSkills(MatchThreeChessBoard& board) : board_(board) {}
    ~BoardSkills();
    BoardSkills(const BoardSkills&) = delete;
    BoardSkills& operator=(const BoardSkills&) = delete;

    void castSkillBegin() { casting_ = true; }
    void castSkillEnd() { casting_ = false; }
    bool isCastSkilling() const { return casting_; }
    // The hero's introduction, then `feature`.
    void playActorFeature(int index, std::function<void()> feature);

    // ---- eliminate (hero 0) ----
    void eliminateChessBoard();
    // Whether the player is choosing the cell.
    bool isChoosingCell() const { return choosing_; }
    // The cancel button of the eliminate choice (none outside the choice).
    eng::Node* getCancelButton() const { return cancelButton_; }
    // The player's touch while choosing, in board cells (a null or invalid
    // cell cancels).
    void chooseEliminateCell(const MapLocation& cell);
    // The cancel button (and every refusal of the choice).
    void cancelEliminate(bool withSound);
    void doEliminateChessboard(const MapLocation& cell);
    // The cross through `cell`: its row left to right, then its column
    // bottom to top, valid cells only; the cell itself twice.
    std::vector<skillItemStruct> crossItems(const MapLocation& cell) const;
    const std::vector<skillItemStruct>& getSkillItems() const { return items_; }

    // ---- freeze (hero 1) ----
    void freezeChessBoard();
    void doFreezeChessBoard();
    void unfreezeOneRound();
    void checkFreeze();
    void removeFreeze();
    void redoFreezeChessBoard();
    void refreshFreezeAnimation();
    bool isFrozen() const;
    bool isThawing() const { return thawing_; }
    int getFreezeCounter() const;
    // The attachment "ice_3" shows (empty without the animation).
    const std::string& getFreezeAttachment() const { return freezeAttachment_; }

    // ---- shuffle (hero 2) ----
    void shuffleChessBoard();
    void doShuffleChessBoard();
    // Draws the chains of bolts over the moved tiles (one random start per
    // chain of six); returns the chains' starting cells.
    std::vector<MapLocation> lightingAllTiles(const std::map<MatchThreeTile*, MapLocation>& plan, WrapAction* wrap);

    // ---- restore (hero 3) ----
    void restoreChessBoard();
    void doResoreChessBoard();
    void _restoreChessBoard();

    eng::Node* getSkillMask() const;

private:
    void hitItem(const MapLocation& cell, bool oil);
    void dropSkillMask(float fade);
    eng::Node* effectParent() const;

    MatchThreeChessBoard& board_;
    bool casting_ = false;
    bool choosing_ = false;
    bool frozen_ = false;
    bool thawing_ = false;
    std::vector<skillItemStruct> items_;
    MaskLayer* mask_ = nullptr;
    eng::Node* cancelButton_ = nullptr;
    eng::EventListenerTouchOneByOne* maskListener_ = nullptr;
    eng::SkeletonAnimation* freezeAnimation_ = nullptr;
    std::string freezeAttachment_;
};

}  // namespace larder
