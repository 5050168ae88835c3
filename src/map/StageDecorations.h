#pragma once
// The decorations a stage's table puts on its map: pictures (anchored at
// their middle bottom) and skeletons looping one animation, each placed,
// scaled and mirrored as its row says, in the map's scroll view.
//   column 1 x, 2 y, 3 scale (reals); 4 mirrored when non-zero;
//   5 skeleton base name ("None" for the stage's common file);
//   6 animation (skeleton) or picture file; 7 = 1 for a skeleton.
// ("-" in column 5 reads as "None".)
#include <string>

namespace larder {

class StageBase;

// The number of decorations placed. Skeletons whose name has a behaviour
// get it (map/StageDecorationBehaviours.h); each is named after its
// animation, so that the stage finds the ones it directs.
int createStageDecorations(StageBase* map, int table, const std::string& commonSkeleton);

}  // namespace larder
