/*
 * Builds one hero from its table row and then drives two things side by side. The body's track 0
 * carries the entrance, the moods and the cast, each a one-shot animation followed by a queued
 * looping one. The energy stays between 0 and the table's maximum, and the aura switches when the
 * bar becomes full or stops being full. init has to succeed first, since it sets the sound offset
 * and the maximum that the rest rely on.
 */
#include "board/heroes/MatchThreeActor.h"

#include <algorithm>
#include <memory>

#include "app/SoundId.h"
#include "data/DBCManage.h"
#include "data/TableId.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/SpineDataCache.h"

namespace larder {

MatchThreeActor* MatchThreeActor::create(int index) {
    auto* actor = new MatchThreeActor();
    if (actor->init(index)) {
        actor->autorelease();
        return actor;
    }
    delete actor;
    return nullptr;
}

bool MatchThreeActor::readRow(int index, std::string& skeleton, std::string& atlas, int& maxEnergy) {
    const DBC* table = DBCManage::getInstance()->getDataBase(table::kHeroes);
    if (!table || table->getColumnCount() < 4) return false;
    const DBC::DBC_FIELD* row = table->search(index);
    if (!row) return false;
    // A column of another type leaves the caller's string as it was, and the row still counts as
    // read; init then makes no body.
    if (table->getColumnType(1) == DBC::kTypeString) skeleton = row[1].toString();
    if (table->getColumnType(2) == DBC::kTypeString) atlas = row[2].toString();
    // setEnergy clamps between 0 and this value, and a negative upper bound would make std::clamp
    // undefined.
    maxEnergy = std::max(0, row[3].toInt());
    return true;
}

// A missing table or row does not fail the creation: readRow's result is ignored, the maximum
// stays 0 and no body is made, so the hero exists but never fills. Only a bad index or a failed
// node does.
bool MatchThreeActor::init(int index) {
    if (!eng::Node::init() || index < 0 || index > 3) return false;
    id_ = index;
    SpineDataCache* cache = SpineDataCache::getInstance();
    flash_ = cache->createAnimationWithBinary("renwu_liuguang.skel", "renwu_liuguang.atlas", 1);
    if (flash_) {
        flash_->setVisible(false);
        eng::SkeletonAnimation* flash = flash_;
        flash_->setCompleteListener([flash](eng::TrackEntry*) {
            flash->pause();
            flash->setVisible(false);
        });
        addChild(flash_, 2);
    }
    std::string skeleton, atlas;
    readRow(index, skeleton, atlas, maxEnergy_);
    if (!skeleton.empty() && !atlas.empty()) {
        body_ = cache->createAnimationWithBinary(skeleton, atlas, kBodyScale);
        aura_ = cache->createAnimationWithBinary(skeleton, atlas, kBodyScale);
    }
    if (body_) {
        body_->setVisible(false);
        addChild(body_, 1);
    }
    if (aura_) {
        aura_->setVisible(false);
        aura_->pause();
        addChild(aura_, 0);
    }
    energy_ = 0;
    return true;
}

void MatchThreeActor::start() {
    if (!body_) return;
    body_->setVisible(true);
    body_->setAnimation(0, "ruchang", false);
    body_->addAnimation(0, "daiji", true);
}

void MatchThreeActor::active() {
    if (body_) {
        body_->setToSetupPose();
        body_->setAnimation(0, "biaoqing1", false);
        body_->addAnimation(0, "biaoqing2", true);
    }
    if (playSound) playSound(sound::kHeroActiveFirst + id_);
}

void MatchThreeActor::nonactive() {
    if (!body_) return;
    body_->setToSetupPose();
    body_->setAnimation(0, "biaoqing4", false);
    body_->addAnimation(0, "daiji", true);
}

void MatchThreeActor::castPassiveSkill(std::function<void()> release) {
    // The cast may bring its event late, twice or never, and the entry may
    // be cut short by the next mood: whichever comes first releases the
    // skill, and only once.
    auto once = std::make_shared<std::function<void()>>(std::move(release));
    // The three listeners below share one holder through copies of this. If the event fires, then
    // complete, then end, the first runs the release and the other two stop at the empty check.
    auto fire = [once] {
        if (!*once) return;
        // Emptied before the call, so a release that leads back here finds nothing left to run; a
        // moved-from std::function has no specified state, hence the explicit null.
        std::function<void()> f = std::move(*once);
        *once = nullptr;
        f();
    };
    eng::TrackEntry* entry = nullptr;
    if (body_) {
        body_->setToSetupPose();
        entry = body_->setAnimation(0, "biaoqing3", false);
        body_->addAnimation(0, "daiji", true);
    }
    if (flash_) {
        flash_->setVisible(true);
        flash_->resume();
        flash_->setAnimation(0, "animation", false);
    }
    if (playSound) playSound(sound::kHeroPassiveFirst + id_);
    // Here the release runs before this method returns, so callers must be ready for it inside the
    // call.
    if (!entry) {
        fire();
        return;
    }
    entry->setEventListener([fire](eng::TrackEntry*, const eng::SpineEvent&) { fire(); });
    entry->setCompleteListener([fire](eng::TrackEntry*) { fire(); });
    entry->setEndListener([fire](eng::TrackEntry*) { fire(); });
}

// Compares full before and after, so setting a full bar to full again does not restart the aura.
// Silent, unlike addEnergy.
void MatchThreeActor::setEnergy(int value) {
    const bool wasFull = isEnoughEnergy();
    energy_ = std::clamp(value, 0, maxEnergy_);
    if (isEnoughEnergy() && !wasFull)
        playSurroundEffect();
    else if (!isEnoughEnergy() && wasFull)
        stopSurroundEffect();
}

// True comes once per filling: with a maximum of 30 and energy 28, adding 5 stores 30 and returns
// true, and a further add returns false without a sound.
bool MatchThreeActor::addEnergy(int amount) {
    if (maxEnergy_ <= 0 || energy_ >= maxEnergy_ || amount <= 0) return false;
    energy_ = std::min(maxEnergy_, energy_ + amount);
    if (energy_ >= maxEnergy_) {
        playSurroundEffect();
        if (playSound) playSound(sound::kHeroFull);
        return true;
    }
    if (playSound) playSound(sound::kHeroEnergy);
    return false;
}

bool MatchThreeActor::useEnergy() {
    if (!isEnoughEnergy()) return false;
    energy_ = 0;
    stopSurroundEffect();
    return true;
}

float MatchThreeActor::getEnergyPercent() const {
    if (maxEnergy_ <= 0) return 0.0f;
    return static_cast<float>(energy_) * 100.0f / static_cast<float>(maxEnergy_);
}

void MatchThreeActor::playSurroundEffect() {
    if (!aura_) return;
    aura_->setVisible(true);
    aura_->resume();
    aura_->setToSetupPose();
    aura_->setAnimation(0, "dazhao", true);
}

void MatchThreeActor::stopSurroundEffect() {
    if (!aura_) return;
    aura_->setVisible(false);
    aura_->pause();
}

void MatchThreeActor::setTimeScale(float scale) {
    if (body_) body_->setTimeScale(scale);
    if (aura_) aura_->setTimeScale(scale);
}

}  // namespace larder
