#pragma once
// The node pools through which the board shows its tiles and obstacles:
// skeletons worn by tiles (moved under the tile while worn), goal flight
// animations and the board's sprites. A pool whose skeleton or picture is
// not in the resources is not made; the tiles then keep their attachment
// records without a node (headless tools and fixture levels draw nothing).
#include <string>

#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/NodeFreeList.h"
#include "util/NodeFreeListDP.h"

namespace larder {

class MatchThreeTile;

struct BoardPools {
    using SkeletonPool = NodeFreeListDP<eng::SkeletonAnimation>;
    using SpritePool = NodeFreeList<eng::Sprite>;

    // Skeletons worn by tiles, by what they show.
    SkeletonPool* food = nullptr;       // "shicai": tag 2
    SkeletonPool* icons = nullptr;      // "icon": tags 16..18
    SkeletonPool* obstacles = nullptr;  // "zhangai": tags 3..9, 14
    SkeletonPool* bamboo = nullptr;     // "sun": tag 10
    SkeletonPool* shrimp = nullptr;     // "xia": tags 11..13
    SkeletonPool* crabs = nullptr;      // "pangxie": the crab riding a tile
    SkeletonPool* stockpots = nullptr;  // "tangguo": tag 15
    // Goal collection animations, drawn in board space.
    NodeFreeList<eng::SkeletonAnimation>* collect = nullptr;  // "kekou"
    SpritePool* fire = nullptr;       // "fire.png"
    SpritePool* areaBases = nullptr;  // "areaBase.png"
    SpritePool* oil = nullptr;        // "oil.png"
    SpritePool* white = nullptr;      // "white.png", a texture file

    // Makes every pool whose resource can be read and adds it to `owner`
    // at its local z.
    void create(eng::Node* owner);
    // The pool of an attachment tag; null when it has none or it was not made.
    SkeletonPool* forTag(int tag) const;
};

}  // namespace larder
