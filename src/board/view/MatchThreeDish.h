#pragma once
// The dish a judge is served when its goal is met: the judge's own plate
// ("guo_<judge>" on the shared "guo" atlas), landing once and then
// steaming for the rest of the level.
#include "engine/core/Node.h"

namespace eng {
class SkeletonAnimation;
}  // namespace eng

namespace larder {

class MatchThreeDish : public eng::Node {
public:
    static constexpr float kScale = 0.33f;
    static MatchThreeDish* create(int judgeIndex);
    using eng::Node::init;
    bool init(int judgeIndex);
    int getJudgeIndex() const { return judgeIndex_; }
    // Null when the skeleton files are not in the resources.
    eng::SkeletonAnimation* getAnimation() const { return animation_; }

private:
    int judgeIndex_ = 0;
    eng::SkeletonAnimation* animation_ = nullptr;
};

}  // namespace larder
