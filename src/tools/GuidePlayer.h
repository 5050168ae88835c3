#pragma once
// How a player follows the tutorial guide of a level: a forced swap is
// dragged from its first cell to its second, a tap step is tapped once it
// waits for the tap, and on the skill level the red hero's skill button is
// tapped, then the guide's cell. Each is asked for only once the step
// shows it (its holes in the mask are open), since touches before that
// are swallowed by the mask.
#include "board/MapLocation.h"
#include "engine/core/Geometry.h"

namespace larder {

class MatchThreeChessBoard;

struct GuideRequest {
    enum Kind {
        None,   // no guide, or between steps: the player's own move
        Wait,   // a step is shown and not yet ready for its touch
        Swap,   // drag from `from` to `to`
        Tap,    // tap `point` (world space)
    };
    Kind kind = None;
    MapLocation from = MapLocation::NullLocation;
    MapLocation to = MapLocation::NullLocation;
    eng::Vec2 point;
};

// What the board's guide asks of the player now.
GuideRequest guideRequest(const MatchThreeChessBoard& board);

}  // namespace larder
