#pragma once
// The boosters the player chose before the level (the play state's list),
// presented one after the other when play starts: 9 fills the heroes'
// energy, 7 adds three steps, 8 turns a tile into a same-colour tile.
#include <list>

#include "engine/core/Geometry.h"

namespace eng {
class Node;
}

namespace larder {

class MatchThreeChessBoard;
class WrapAction;

class BoardBoosters {
public:
    static constexpr int kAddSteps = 7;
    static constexpr int kSameColor = 8;
    static constexpr int kEnergy = 9;
    static constexpr int kStepsAdded = 3;
    static constexpr int kEnergyBalls = 10;

    explicit BoardBoosters(MatchThreeChessBoard& board) : board_(board) {}

    // One function per id in order (unknown ids none), each followed by a
    // sync; empties the list.
    WrapAction* itemsShowAction(std::list<int>& items);
    // The booster's banner above the middle of the top row; its icon, or
    // null without the picture.
    eng::Node* showItem(int id);
    void addStepItemAction();
    void sameColorItemAction();
    void energyItemAction();
    static eng::Vec2 itemPosition();

private:
    MatchThreeChessBoard& board_;
};

}  // namespace larder
