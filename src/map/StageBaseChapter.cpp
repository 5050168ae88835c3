// The chapter lock of the normal map: a band of cloud with a lock on it
// stands over the first level of the next chapter, and the map ends 500
// points above it. Enough stars open it; then the map grows to the next
// lock and the flag walks on. When no lock is left (the chapter table has
// no row for the chapter, or its lock lies past the last level) the whole
// map is open and its top says more levels are coming.
#include "actions/ActionList.h"
#include "app/GameAudioPlayer.h"
#include "data/DBCManage.h"
#include "data/GameText.h"
#include "data/TableId.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/ScrollView.h"
#include "map/StageBase.h"
#include "panels/FloatTipLabel.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"
#include "util/ScalableLabel.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
constexpr const char* kLockIdle = "daiji";
constexpr int kLockRefusedSound = 83;
constexpr int kLockOpenSound = 82;
constexpr int kLockTipText = 5;
constexpr int kEndTag = 0x70bc;

const DBC::DBC_FIELD* chapterRow() {
    const DBC* chapters = DBCManage::getInstance()->getDataBase(table::kChapters);
    if (chapters == nullptr || chapters->getColumnCount() < 3) return nullptr;
    return chapters->search(larder::UserData::getInstance()->getNewestChapterIndex());
}
}  // namespace

int StageBase::getNextChapterLockLevel() const {
    if (isSpecial()) return 0;
    const DBC::DBC_FIELD* row = chapterRow();
    const int lock = row != nullptr ? row[1].toInt() : 0;
    return isLockActive(lock) ? lock : 0;
}

int StageBase::getChapterStarsNeeded() const {
    if (isSpecial()) return 0;
    const DBC::DBC_FIELD* row = chapterRow();
    return row != nullptr ? row[2].toInt() : 0;
}

void StageBase::initStageChapterLock() {
    if (isSpecial()) return;
    updateStageChapterLock();
    const int lock = getNextChapterLockLevel();
    if (lock == 0) return;
    lockTip_ = panels::createFloatTipLabel("");
    if (lockTip_ != nullptr) addChild(lockTip_, 12);
    cloud_ = SpineDataCache::getInstance()->createAnimationWithBinary("yunduo.skel", "yunduo.atlas", 1.0f);
    if (cloud_ == nullptr) return;
    scroll_->addChild(cloud_, 6);
    lock_ = SpineDataCache::getInstance()->createAnimationWithBinary("gk_suo.skel", "gk_suo.atlas", 1.0f);
    if (lock_ != nullptr) {
        lock_->setPosition(0, 270 * 0.4f);
        cloud_->addChild(lock_, 1);
        auto* touch = eng::EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            if (lock_ == nullptr || !lock_->isVisible()) return false;
            eng::TrackEntry* entry = lock_->getCurrent(0);
            if (entry == nullptr || entry->getAnimation()->getName() != kLockIdle) return false;
            return lock_->getBoundingBox().containsPoint(lock_->convertToNodeSpace(t->getLocation()));
        };
        touch->onTouchEnded = [this](eng::Touch*, eng::Event*) { unlockChapterCallback(); };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, lock_);
    }
    resetStageChapterLock();
}

void StageBase::updateStageChapterLock() {
    if (isSpecial()) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Vec2 keep = scroll_->getInnerContainerPosition();
    const int lock = getNextChapterLockLevel();
    eng::Node* inner = scroll_->getInnerContainer();
    if (lock != 0) {
        scroll_->setInnerContainerSize(eng::Size(win.width, levelHeight(lock) + kMapEndAboveLock));
        scroll_->setInnerContainerPosition(keep);
        return;
    }
    // Every chapter is open: the map runs to its last level, and its top
    // says that more are coming. The lock, if one stood, goes.
    const float top = levelHeight(kNormalLevels);
    if (top <= 0) return;
    if (inner->getChildByTag(kEndTag) == nullptr) {
        if (eng::Sprite* end = eng::Sprite::create("to_be_continue.png")) {
            end->setAnchorPoint({0, 0});
            end->setPosition(0, top - 80);
            scroll_->addChild(end, 6);
            end->setTag(kEndTag);
        }
    }
    scroll_->setInnerContainerSize(eng::Size(win.width, top + kMapEndAboveLock));
    scroll_->setInnerContainerPosition(keep);
}

void StageBase::resetStageChapterLock() {
    const int lock = getNextChapterLockLevel();
    if (cloud_ == nullptr) return;
    if (lock == 0) {
        cloud_->setVisible(false);
        return;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    cloud_->setVisible(true);
    cloud_->setPosition(win.width / 2, levelHeight(lock) - 100);
    cloud_->setAnimation(0, "sankai_jingzhi", false);
    if (lock_ != nullptr) lock_->setAnimation(0, kLockIdle, true);
    if (lockTip_ != nullptr) lockTip_->setString(getGameText(kLockTipText, getChapterStarsNeeded()));
}

void StageBase::unlockChapterCallback() {
    if (larder::UserData::getInstance()->getTotalStar() < getChapterStarsNeeded()) {
        GameAudioPlayer::getInstance()->playSFX(kLockRefusedSound);
        panels::playFloatTipLabel(lockTip_);
        return;
    }
    GameAudioPlayer::getInstance()->playSFX(kLockOpenSound);
    eng::TrackEntry* entry = lock_->setAnimation(0, "dakai", false);
    if (entry == nullptr) {
        unlockChapter();
        return;
    }
    lock_->setTrackCompleteListener(entry, [this](eng::TrackEntry*) {
        // Not from inside the animation's own callback.
        scheduleOnce([this](float) { unlockChapter(); }, 0.01f, "unlockChapter");
    });
}

void StageBase::unlockChapter() {
    setGlobalTouchEnable(false);
    larder::UserData::getInstance()->addNewestChapterIndex();
    larder::SaveManager::getInstance()->save();
    updateStageChapterLock();
    if (lock_ != nullptr) lock_->setVisible(false);
    auto afterCloud = [this] {
        if (lock_ != nullptr) lock_->setVisible(true);
        resetStageChapterLock();
        flagNextLevelMove();
    };
    eng::TrackEntry* entry = cloud_ != nullptr ? cloud_->setAnimation(0, "sankai_2", false) : nullptr;
    if (entry == nullptr) {
        afterCloud();
        return;
    }
    cloud_->setTrackCompleteListener(entry, [this, afterCloud](eng::TrackEntry*) {
        scheduleOnce([afterCloud](float) { afterCloud(); }, 0.01f, "chapterOpened");
    });
}

}  // namespace larder
