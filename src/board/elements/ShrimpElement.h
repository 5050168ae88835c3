#pragma once
// Shrimp injectors and the shrimps they shoot. An injector charges one
// level per hit (level 1 to 4, so three hits fill it); full, it shoots up to
// three shrimps onto ordinary tiles two to four cells away and settles back
// to level 1. Every shrimp then jumps to another such tile after each move,
// until an elimination next to it or over it collects it.
//
// The shot is queued on the board's action list the moment the injector
// fills, as a step of its own followed by a sync, so the turn waits for the
// shrimps to land; nothing waits on an animation's end to start it.
#include <vector>

#include "board/elements/BoardElement.h"

namespace eng {
class SkeletonAnimation;
}  // namespace eng

namespace larder {

class ActionBase;
class MatchThreeTile;

class ShrimpElement : public BoardElement {
public:
    // The action id of the queued shot.
    static constexpr int kIdInjectorSpawn = 6;
    static constexpr int kMaxInjectorLevel = 4;
    static constexpr int kShrimpsPerShot = 3;
    static constexpr float kShotDelay = 0.8f;
    static constexpr float kJumpHeight = 249;

    using BoardElement::BoardElement;
    const char* name() const override { return "shrimp"; }
    ElementStep turnStep() const override { return ElementStep::Shrimp; }
    // Nothing once the level is complete. Otherwise every shrimp that did
    // not land in this turn jumps (after 0.8 s, all together) to a cell of
    // its own drawn from getCanShrimpJumpLocations.
    void runTurnStep() override;

    // A hit on the injector: one level more, nothing at the top level or
    // once the level is complete. Reaching the top queues the shot.
    void charge(MatchThreeTile* injector);
    // Queues the shot of the full injector at `cell` (once per turn step:
    // injectors that fill before it runs share it).
    void shrimpInjectorSpawn(const MapLocation& cell);
    // Cells within four columns and rows of (column, row), outside the 3 x 3
    // block around it, that hold an ordinary unlocked tile and are no
    // shrimp's target yet; i outer, j inner, both ascending.
    void getCanShrimpJumpLocations(std::vector<MapLocation>& out, int column, int row) const;
    const std::vector<MapLocation>& targets() const { return targets_; }
    const std::vector<MapLocation>& pendingInjectors() const { return pending_; }

private:
    void spawnPending();
    void _shrimpInjectorSpawn(const MapLocation& cell);
    // Moves the shrimp in the grid at once (the tile standing at `to` leaves
    // without score or goal) and returns the jump that shows it.
    ActionBase* getShrimpAction(MatchThreeTile* shrimp, const MapLocation& from, const MapLocation& to,
                                bool fromInjector, eng::SkeletonAnimation* marker);
    eng::SkeletonAnimation* playShrimpJumpTipEffect(const MapLocation& cell);
    // A one-off skeleton of the shrimp pool at the cell, back in its pool
    // when played.
    void playShrimpEffect(const MapLocation& cell, const char* animation);
    std::vector<MapLocation> shuffled(std::vector<MapLocation> cells) const;

    std::vector<MapLocation> targets_;
    std::vector<MapLocation> pending_;
};

}  // namespace larder
