#pragma once
// Conveyor belts: closed circuits of cells that carry what stands on them
// one cell along at the end of every move. A piece hands its tile to the
// neighbour it points at; a start piece (named 's' and a number) hands it
// to the piece of the same number, wherever that is, with a separate move.
#include <map>
#include <string>
#include <vector>

#include "board/elements/BoardElement.h"

namespace eng {
class Node;
}  // namespace eng

namespace larder {

class MatchThreeTile;

// One belt piece.
struct ConveyorBeltObjectData {
    MapLocation location;
    MapLocation next = MapLocation::NullLocation;  // the cell that receives this piece's tile
    int value = 0;                                 // the belt table's shape column (the editor's)
    int direction = 0;                             // where the piece carries its tile
    int tileId = 0;                                // local id within the tileset "conveyor_belt"
    int matchId = 0;                               // the number of its name, 0 for none
    bool isStart = false;                          // its name begins with 's'
    std::string frameName;
};

class ConveyorBeltElement : public BoardElement {
public:
    // One transfer of a belt step: a tile (null for an empty cell) from one
    // cell to the next, jumping when it leaves a start piece.
    struct SeparateMoveInfo {
        MatchThreeTile* tile = nullptr;
        MapLocation from, to;
        bool jump = false;
    };

    using BoardElement::BoardElement;
    const char* name() const override { return "conveyor belt"; }
    void readMap(const ElementMap& map) override;
    bool empty() const override { return belts_.empty(); }
    std::string refusal() const override { return refusal_; }
    ElementStep turnStep() const override { return belts_.empty() ? ElementStep::None : ElementStep::ConveyorBelt; }
    void runTurnStep() override;

    const std::map<MapLocation, ConveyorBeltObjectData>& belts() const { return belts_; }
    const ConveyorBeltObjectData* beltAt(const MapLocation& cell) const;
    // The transfers of one step, in belt order; every one is recorded
    // before any tile moves.
    std::vector<SeparateMoveInfo> transfers() const;


private:
    void placePieces();

    std::map<MapLocation, ConveyorBeltObjectData> belts_;
    std::string refusal_;
    eng::Node* layer_ = nullptr;
};

}  // namespace larder
