#pragma once
// The common shape of an element family (barriers, portals, ice, ...): the
// board holds one processor per family (ElementList) and talks to all of
// them through this interface. A processor reads its cells from the level
// map, answers the board's questions about its cells, acts in the turn step
// it belongs to and takes the hits that land on its cells. Every answer has a
// neutral default, so a family overrides only what it does.
#include <string>

#include "board/MapLocation.h"

namespace larder {

class ElementMap;
struct ElementSnapshot;
class MatchThreeChessBoard;

// The steps of a turn in which element processors act, in turn order.
enum class ElementStep {
    None,
    ConveyorBelt,
    BambooRecover,
    Crabs,
    Shrimp,
    WaterGroup,
    WaterJet,
    Flamer,
    Burn,
};

// What struck a cell.
enum class HitKind {
    Eliminated,  // the tile standing on the cell was removed (or the cell was in a removed group)
    Adjacent,    // a tile next to the cell was removed by a match
    Effect,      // a special's effect (line, area, lightning) passed over the cell
};

class BoardElement {
public:
    explicit BoardElement(MatchThreeChessBoard& board) : board_(board) {}
    virtual ~BoardElement() = default;
    BoardElement(const BoardElement&) = delete;
    BoardElement& operator=(const BoardElement&) = delete;

    // The family's name, for messages.
    virtual const char* name() const = 0;

    // Reads the family's cells from the level map; called once per level,
    // after the tiles stand in their cells. A map without the family's layer
    // leaves it empty.
    virtual void readMap(const ElementMap& /*map*/) {}

    // ---- the board's questions ----
    // Whether something of this family stands between two orthogonal
    // neighbours, so that tiles cannot pass or match across.
    virtual bool blocksPassage(const MapLocation& /*from*/, const MapLocation& /*to*/) const { return false; }
    // Whether the tile of the cell is held in place (cannot be swapped).
    virtual bool locksTile(const MapLocation& /*cell*/) const { return false; }
    // Whether the family holds anything on the board.
    virtual bool empty() const { return true; }
    // Why the level cannot be played with what the map gave this family
    // ("" when it can); the board refuses such a level.
    virtual std::string refusal() const { return {}; }

    // ---- its turn ----
    virtual ElementStep turnStep() const { return ElementStep::None; }
    virtual void runTurnStep() {}

    // ---- hits ----
    // A hit on the cell; true when this family took it.
    virtual bool takeHit(const MapLocation& /*cell*/, HitKind /*kind*/) { return false; }

    // ---- the board stored for a restore ----
    // Writes what the family holds under its name; restore puts exactly
    // that back (after the tiles stand again), replacing what it holds now.
    virtual void store(ElementSnapshot& /*snapshot*/) const {}
    virtual void restore(const ElementSnapshot& /*snapshot*/) {}

protected:
    MatchThreeChessBoard& board() const { return board_; }

private:
    MatchThreeChessBoard& board_;
};

}  // namespace larder
