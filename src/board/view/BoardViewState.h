#pragma once
// What the board keeps of its own picture: the node pools, the background
// lattice, the judges and the goal flights under way.
#include <vector>

#include "board/view/BoardPools.h"
#include "board/MatchThreeJudger.h"
#include "engine/core/Ref.h"

namespace eng {
class SpriteBatchNode;
}

namespace larder {

struct BoardViewState {
    BoardPools pools;
    eng::SpriteBatchNode* baseBatch = nullptr;  // "bases.png"; null when the picture is missing
    // In goal order: judge k reacts to goal k. Held here too, since a judge
    // without a place in the layout is in no tree.
    std::vector<eng::RefPtr<MatchThreeJudger>> judges;
    int flightsInAir = 0;
    int flightsLanded = 0;
    int flightKeys = 0;
};

}  // namespace larder
