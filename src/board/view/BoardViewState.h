#pragma once
// What the board keeps of its own picture: the node pools, the background
// lattice and the goal flights under way.
#include "board/view/BoardPools.h"

namespace eng {
class SpriteBatchNode;
}

namespace larder {

struct BoardViewState {
    BoardPools pools;
    eng::SpriteBatchNode* baseBatch = nullptr;  // "bases.png"; null when the picture is missing
    int flightsInAir = 0;
    int flightsLanded = 0;
    int flightKeys = 0;
};

}  // namespace larder
