/*
 * Plays a judge's skeleton animations and keeps the state that decides whether it may react. The
 * skeleton is built hidden, playGameStart shows it, and every animation goes through play, which
 * does nothing when no skeleton could be made. The round number and the celebrating flag are kept
 * either way, so return values do not depend on drawing.
 */
#include "board/MatchThreeJudger.h"

#include <fmt/format.h>

#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/SpineDataCache.h"

namespace larder {

MatchThreeJudger* MatchThreeJudger::create(int judgeId, bool drawn) {
    return eng::createAndInit<MatchThreeJudger>(judgeId, drawn);
}

std::string MatchThreeJudger::skeletonFile(int judgeId) {
    return fmt::format("pw_{}.skel", judgeId == 6 ? 4 : judgeId);
}

std::string MatchThreeJudger::atlasFile(int judgeId) {
    return fmt::format("pw_{}.atlas", judgeId == 6 ? 4 : judgeId);
}

bool MatchThreeJudger::init(int judgeId, bool drawn) {
    if (!eng::Node::init()) return false;
    index_ = judgeId;
    if (!drawn) return true;
    animation_ = SpineDataCache::getInstance()->createAnimationWithBinary(skeletonFile(judgeId), atlasFile(judgeId),
                                                                          kScale);
    if (animation_) {
        animation_->setVisible(false);
        addChild(animation_);
    }
    return true;
}

void MatchThreeJudger::play(const std::string& once, const std::string& then) {
    if (!animation_) return;
    animation_->setAnimation(0, once, false);
    animation_->addAnimation(0, then, true);
}

void MatchThreeJudger::playGameStart() {
    started_ = true;
    if (animation_) animation_->setVisible(true);
    play("ruchang", "daiji");
}

// Equal or earlier rounds are refused: after round 3 has been recorded, 3 and 2 fail and 4
// succeeds. The initial -1 lets round 0 through.
bool MatchThreeJudger::setPlayRound(int round) {
    if (playRound_ >= round) return false;
    playRound_ = round;
    return true;
}

bool MatchThreeJudger::playCollect(int round) {
    // The celebration is tested first, so a refused call leaves the recorded round untouched.
    if (celebrating_ || !setPlayRound(round)) return false;
    play("manyi", "daiji");
    return true;
}

void MatchThreeJudger::playCelebrate() {
    celebrating_ = true;
    play("shengli_1", "shengli_2");
}

}  // namespace larder
