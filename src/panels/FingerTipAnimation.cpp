/*
 * Holds a finger animation that exists only if the profile passes wanted() when the node is
 * created. The other methods test finger_ first, so they do nothing without it.
 */
#include "panels/FingerTipAnimation.h"

#include "engine/media/skeleton/SkeletonAnimation.h"
#include "profile/UserData.h"
#include "util/SpineDataCache.h"

namespace larder {

FingerTipAnimation* FingerTipAnimation::create() { return eng::createAndInit<FingerTipAnimation>(); }

bool FingerTipAnimation::wanted(int newestNormalLevel, int chapterIndex) {
    // Either condition is enough: level 20 in chapter 3 passes, level 25 in chapter 1 passes,
    // level 21 in chapter 2 does not.
    return newestNormalLevel < kLastHintLevel || chapterIndex == 1;
}

bool FingerTipAnimation::init() {
    if (!Node::init()) return false;
    const UserData* profile = UserData::getInstance();
    if (!wanted(profile->getNewestLevelId(false), profile->getNewestChapterIndex())) return true;
    finger_ = SpineDataCache::getInstance()->createAnimationWithBinary("xzh.skel", "xzh.atlas", 0.5f);
    // Still a success: callers get a usable node that shows nothing.
    if (finger_ == nullptr) return true;
    finger_->setVisible(false);
    addChild(finger_);
    return true;
}

void FingerTipAnimation::showAt(eng::Vec2 world) {
    if (finger_ == nullptr) return;
    finger_->setVisible(true);
    finger_->setPosition(convertToNodeSpace(world));
    // Played without looping; the finger stays visible afterwards until hide().
    finger_->setAnimation(0, "shou_zhi2", false);
}

bool FingerTipAnimation::isShown() const { return finger_ != nullptr && finger_->isVisible(); }

void FingerTipAnimation::hide() {
    if (finger_ != nullptr) finger_->setVisible(false);
}

}  // namespace larder
