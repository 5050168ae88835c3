/*
 * Makes the node pools for tile skeletons and board sprites and hands the right one out by
 * attachment tag. create tests each resource once and adds the pools it can make to the owner; a
 * missing resource leaves its pointer null. forTag reads those pointers, so before create it finds
 * nothing.
 */
#include "board/view/BoardPools.h"

#include "board/MatchThreeTile.h"
#include "engine/core/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

using T = MatchThreeTile;

// A pool of skeletons of one file; null when the file or its atlas cannot
// be read, so that play never retries a missing file.
template <class Pool>
Pool* skeletonPool(eng::Node* owner, const char* skeleton, const char* atlas, int count, int z) {
    // Asked with the same names and scale as the factory below, so a pool exists only if its
    // skeletons can be made.
    if (!SpineDataCache::getInstance()->getSkeletonDataWithBinary(skeleton, atlas, 1.0f)) return nullptr;
    // The factory outlives this call, so it keeps its own copies of the names.
    const std::string s = skeleton, a = atlas;
    Pool* pool = Pool::create([s, a] { return SpineDataCache::getInstance()->createAnimationWithBinary(s, a, 1.0f); },
                              count);
    if (pool) owner->addChild(pool, z);
    return pool;
}

// A pool of sprites of one sheet frame (or, with `file`, of one picture).
BoardPools::SpritePool* spritePool(eng::Node* owner, const std::string& name, bool file, int count, int z) {
    // A sheet frame is looked up in the frame cache, a picture on the file search path.
    const bool present = file ? !eng::FileUtils::getInstance()->fullPathForFilename(name).empty()
                              : eng::SpriteFrameCache::getInstance()->hasSpriteFrame(name);
    if (!present) return nullptr;
    auto* pool = BoardPools::SpritePool::create(
        [name, file] { return file ? eng::Sprite::create(name) : eng::Sprite::createWithSpriteFrameName(name); },
        count);
    if (pool) owner->addChild(pool, z);
    return pool;
}

}  // namespace

// The sheet frames must be in the cache before this runs, or the fire, areaBases and oil pools
// stay null. The last two arguments are the node count and the local z.
void BoardPools::create(eng::Node* owner) {
    food = skeletonPool<SkeletonPool>(owner, "shicai.skel", "shicai.atlas", 40, 7);
    icons = skeletonPool<SkeletonPool>(owner, "icon.skel", "icon.atlas", 10, 7);
    // The obstacles and the bamboo have skeletons of their own but share the atlas of the food.
    obstacles = skeletonPool<SkeletonPool>(owner, "zhangai.skel", "shicai.atlas", 80, 8);
    bamboo = skeletonPool<SkeletonPool>(owner, "sun.skel", "shicai.atlas", 0, 7);
    shrimp = skeletonPool<SkeletonPool>(owner, "xia.skel", "xia.atlas", 0, 7);
    crabs = skeletonPool<SkeletonPool>(owner, "pangxie.skel", "pangxie.atlas", 0, 8);
    stockpots = skeletonPool<SkeletonPool>(owner, "tangguo.skel", "tangguo.atlas", 0, 0);
    collect = skeletonPool<NodeFreeList<eng::SkeletonAnimation>>(owner, "kekou.skel", "kekou.atlas", 10, 7);
    fire = spritePool(owner, "fire.png", false, 81, 5);
    areaBases = spritePool(owner, "areaBase.png", false, 15, 5);
    oil = spritePool(owner, "oil.png", false, 0, 2);
    white = spritePool(owner, "white.png", true, 91, 10);
}

// Several tags share one pool, as their skeletons come from one file. Null means a tag without a
// pool or a pool that was not made, so callers must test it.
BoardPools::SkeletonPool* BoardPools::forTag(int tag) const {
    switch (tag) {
        case T::TagBody: return food;
        case T::TagWooden: case T::TagLock: case T::TagWater: case T::TagWaterJet: case T::TagFlamerBase:
        case T::TagFlamerTurret: case T::TagFlamerDigits: case T::TagCharred:
            return obstacles;
        case T::TagBamboo: return bamboo;
        case T::TagShrimp: case T::TagInjector: case T::TagInjectorCharge: return shrimp;
        case T::TagStockpot: return stockpots;
        case T::TagSpecialEffect: case T::TagSpecialBackdrop: case T::TagPrompt: return icons;
        case T::TagCrab: return crabs;
        default: return nullptr;
    }
}

}  // namespace larder
