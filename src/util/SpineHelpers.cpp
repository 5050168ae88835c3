/*
 * Answers touch and name queries about a skeleton node and removes it after an animation
 * completes. A null node gives false, an empty name or no action at all. The touch overload
 * converts its location to node space and hands it to the point overload, so both share one
 * rectangle test.
 */
#include "util/SpineHelpers.h"

#include <vector>

namespace larder {

bool isSpineContainPoint(eng::SkeletonAnimation* animation, const eng::Vec2& point) {
    if (!animation) return false;
    eng::Size size = animation->getBoundingBox().size;
    // The box's origin is ignored: a size of 100 by 200 accepts x from -50 to 50 and y from 0 to
    // 200, edges included.
    return point.x >= -size.width / 2 && point.x <= size.width / 2 && point.y >= 0 && point.y <= size.height;
}

bool isSpineContainPoint(eng::SkeletonAnimation* animation, const eng::Touch* touch) {
    if (!animation || !touch) return false;
    return isSpineContainPoint(animation, animation->convertToNodeSpace(touch->getLocation()));
}

bool isBoundingBoxContainPoint(eng::SkeletonAnimation* animation, const std::string& slotName,
                               const eng::Vec2& point) {
    if (!animation) return false;
    // Sized to the attachment's own vertex count, however many it has.
    std::vector<eng::Vec2> polygon = animation->getBoundingBoxPolygon(slotName);
    return eng::polygonContainsPoint(polygon, point);
}

std::string getCurrentAnimationName(eng::SkeletonAnimation* animation) {
    if (!animation) return {};
    eng::TrackEntry* entry = animation->getCurrent(0);
    return entry ? entry->getAnimation()->getName() : std::string();
}

void setSpineAutoRemove(eng::SkeletonAnimation* animation) {
    if (!animation) return;
    // The listener belongs to the node, so the node is alive whenever it runs.
    animation->setCompleteListener([animation](eng::TrackEntry*) {
        animation->scheduleOnce([animation](float) { animation->removeFromParent(); }, 0.01f, "remove");
    });
}

}  // namespace larder
