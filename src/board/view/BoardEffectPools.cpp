// The board's effect pools, made once when the level is set up.
#include "board/view/BoardEffectPools.h"

#include <string>

#include "board/MatchThreeChessBoard.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

// A particle file read once: the pools copy it.
eng::RefPtr<eng::ParticleSystemQuad> readParticles(const std::string& file) {
    return eng::RefPtr<eng::ParticleSystemQuad>(eng::ParticleSystemQuad::create(file));
}

// The factory holds the prototype by reference count, so it lives as long as the pool can still
// clone it. Without the file the factory stays empty and the count drops to 0, so no node is asked
// of an empty function up front.
template <class Pool>
Pool* particlePool(eng::Node* board, const std::string& file, int count, int z) {
    typename Pool::Factory factory;
    if (eng::RefPtr<eng::ParticleSystemQuad> proto = readParticles(file))
        factory = [proto] { return static_cast<eng::ParticleSystemQuad*>(proto->clone()); };
    Pool* pool = Pool::create(factory, factory ? count : 0);
    if (pool) board->addChild(pool, z);
    return pool;
}

// `base` names the skeleton file and the atlas of the same base name;
// "json" skeletons read the text format, the others the binary name.
SkeletonPool* skeletonPool(eng::Node* board, const std::string& base, bool json, int count, int z) {
    SpineDataCache* cache = SpineDataCache::getInstance();
    eng::SkeletonData* data = json ? cache->getSkeletonDataWithJson(base + ".json", base + ".atlas", 1)
                                   : cache->getSkeletonDataWithBinary(base + ".skel", base + ".atlas", 1);
    SkeletonPool::Factory factory;
    if (data) {
        // The pool's nodes share one skeleton data; holding it here keeps it alive even if the
        // cache lets it go.
        eng::RefPtr<eng::SkeletonData> held(data);
        factory = [held] { return eng::SkeletonAnimation::createWithData(held.get()); };
    }
    SkeletonPool* pool = SkeletonPool::create(factory, factory ? count : 0);
    if (pool) board->addChild(pool, z);
    return pool;
}

}  // namespace

// Null for a missing pool or when the pool yields no node, so callers test the result. Pools
// outside selfReturning get no listener here: their user must recycle the node, as
// playRemoveEffect does.
eng::SkeletonAnimation* BoardEffectPools::take(SkeletonPool* pool) const {
    if (!pool) return nullptr;
    eng::SkeletonAnimation* node = pool->getNode();
    if (!node) return nullptr;
    // Reuse drops the listeners of the last use, so the way home is set on
    // every take.
    if (selfReturning.count(pool)) {
        // Complete fires at the end of each loop, so a looping animation would be taken back after
        // its first pass; nodes from these pools need one-shot animations.
        node->setCompleteListener([pool, node](eng::TrackEntry*) {
            pool->recycle(node);
            node->setToSetupPose();
        });
    }
    return node;
}

void MatchThreeChessBoard::createEffects() {
    events_.record({.kind = BoardEventKind::CreateEffects});
    // A board that is not shown makes no pools; take and showParticle answer null for a null pool.
    if (!shown_) return;
    fx_.fireBalls = particlePool<ParticlePool>(this, "huoqiu.plist", 15, 10);
    fx_.sparkles = particlePool<ParticlePool>(this, "xingxing.plist", 15, 10);
    fx_.merges = particlePool<ParticlePool>(this, "hecheng.plist", 5, 10);
    fx_.energyStars = particlePool<ParticlePool>(this, "xing_shou.plist", 20, 17);
    fx_.bubbles = particlePool<ParticlePool>(this, "paopao.plist", 20, 17);
    fx_.stars = particlePool<ParticlePool>(this, "xing.plist", 20, 17);
    fx_.dots = particlePool<ParticlePool>(this, "diandian.plist", 20, 17);
    // Null without the file: a double-ended pool cannot exist without a factory.
    fx_.collectTrails = particlePool<ParticlePoolDP>(this, "xing_shou.plist", 50, 10);
    createChangeArrowList();

    fx_.conversions = skeletonPool(this, "Zhuan_hua", true, 5, 10);
    fx_.releaseGlows = skeletonPool(this, "qi_huo", true, 10, 10);
    fx_.bursts = skeletonPool(this, "bao", true, 18, 10);
    fx_.sweeps = skeletonPool(this, "Dao_guang", true, 10, 10);
    fx_.areas = skeletonPool(this, "3x3_5x5", true, 10, 10);
    fx_.bolts = skeletonPool(this, "Shan_dian", true, 10, 10);
    fx_.births = skeletonPool(this, "Sheng_cheng", true, 10, 10);
    fx_.passiveBalls = skeletonPool(this, "beidong_jineng", false, 3, 10);
    fx_.removeFlashes = skeletonPool(this, "pu_tong", false, 20, 10);
    fx_.victoryTiles = skeletonPool(this, "Jianshi", false, 5, 10);
    // Filled after the pools exist, because it copies their pointers. Conversions stay out:
    // showConversion queues two animations, and a return on the first completion would cut off the
    // second. Passive balls stay out because getEnergyBall loops them. A null pool in the set does
    // no harm, as take rejects null before looking.
    fx_.selfReturning = {fx_.sweeps, fx_.areas, fx_.bolts, fx_.births, fx_.removeFlashes, fx_.victoryTiles};

    for (eng::SkeletonAnimation*& absorb : fx_.heroAbsorb) {
        absorb = SpineDataCache::getInstance()->createAnimationWithBinary("zhujue_xishou.skel",
                                                                          "zhujue_xishou.atlas", 1);
        if (!absorb) continue;
        absorb->setVisible(false);
        // absorb is a reference to the array slot, so the listener captures a copy of the pointer
        // instead.
        eng::SkeletonAnimation* self = absorb;
        absorb->setCompleteListener([self](eng::TrackEntry*) { self->setVisible(false); });
        addChild(absorb, 17);
    }
}

// Reads the same particle file as fireBalls but keeps five nodes of its own, so neither use takes
// nodes from the other.
void MatchThreeChessBoard::createChangeArrowList() {
    fx_.changeArrows = particlePool<ParticlePool>(this, "huoqiu.plist", 5, 10);
}

}  // namespace larder
