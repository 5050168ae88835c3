#pragma once
// Questions the scenes ask of a skeletal animation node for touch handling
// and clean-up.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Geometry.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

// Whether a point in the node's space lies in the rectangle of the node's
// bounding-box size standing on the node's origin: x within half the width
// either side, y from 0 to the height.
bool isSpineContainPoint(eng::SkeletonAnimation* animation, const eng::Vec2& point);
// The same for a touch, taken into the node's space first.
bool isSpineContainPoint(eng::SkeletonAnimation* animation, const eng::Touch* touch);
// Whether a point in the skeleton's space lies in the bounding-box polygon
// the slot shows; false when there is no such slot or it shows no bounding box.
bool isBoundingBoxContainPoint(eng::SkeletonAnimation* animation, const std::string& slotName,
                               const eng::Vec2& point);
// The animation on track 0, or "" when the track is empty.
std::string getCurrentAnimationName(eng::SkeletonAnimation* animation);
// When any of the node's animations completes, the node leaves its parent
// 0.01 s later (outside the animation's own callback). Replaces any other
// completion listener of the node.
void setSpineAutoRemove(eng::SkeletonAnimation* animation);

}  // namespace larder
