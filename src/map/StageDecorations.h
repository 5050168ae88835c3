#pragma once
// The decorations a stage's table puts on its map: pictures (anchored at
// their middle bottom) and skeletons looping one animation, each placed,
// scaled and mirrored as its row says, in the map's scroll view.
//   column 1 x, 2 y, 3 scale (reals); 4 mirrored when non-zero;
//   5 skeleton base name ("None" for the stage's common file);
//   6 animation (skeleton) or picture file; 7 = 1 for a skeleton.
#include <string>

namespace eng::ui {
class ScrollView;
}

namespace larder {

// The number of decorations placed.
int createStageDecorations(eng::ui::ScrollView* scroll, int table, const std::string& commonSkeleton);

}  // namespace larder
