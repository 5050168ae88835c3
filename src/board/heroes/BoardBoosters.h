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
class ActionBase;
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
    // Where booster icons stand on the board.
    static constexpr int kIconZ = 13;

    // The booster's banner and its icon above the middle of the top row;
    // returns the icon (null without the picture). The booster's own wrap
    // takes the icon away when it is done.
    eng::Node* showItem(int id);
    void addStepItemAction();
    void sameColorItemAction();
    void energyItemAction();
    static eng::Vec2 itemPosition();

private:
    // An action that takes the icon off the board (null for no icon).
    static ActionBase* removeIcon(eng::Node* icon);

    MatchThreeChessBoard& board_;
};

}  // namespace larder
