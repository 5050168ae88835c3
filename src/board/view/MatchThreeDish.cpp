/*
 * Loads the judge's own skeleton into a child node, plays its landing once and queues the looping
 * steam behind it.
 */
#include "board/view/MatchThreeDish.h"

#include <fmt/format.h>

#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/SpineDataCache.h"

namespace larder {

MatchThreeDish* MatchThreeDish::create(int judgeIndex) { return eng::createAndInit<MatchThreeDish>(judgeIndex); }

bool MatchThreeDish::init(int judgeIndex) {
    if (!eng::Node::init()) return false;
    judgeIndex_ = judgeIndex;
    animation_ = SpineDataCache::getInstance()->createAnimationWithBinary(fmt::format("guo_{}.skel", judgeIndex),
                                                                          "guo.atlas", kScale);
    // A missing skeleton still leaves a valid, empty dish, so init succeeds and getAnimation gives
    // null.
    if (animation_) {
        animation_->setAnimation(0, "shao2", false);
        animation_->addAnimation(0, "shao", true);
        addChild(animation_);
    }
    return true;
}

}  // namespace larder
