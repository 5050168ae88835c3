#pragma once
// The board's effect animations and particle bursts, made once per level
// into pools so that play creates none, and the combo counter of the
// current turn with its label and badge.
//
// Every pool is a child of the board at its drawing z-order, so a node's
// position in its pool is a position in board space. A pool whose file
// cannot be read has no factory: it hands out null and the effect is
// skipped, the game goes on without it.
#include <array>
#include <set>
#include <string>

#include "util/NodeFreeList.h"
#include "util/NodeFreeListDP.h"

namespace eng {
class Node;
class ParticleSystemQuad;
class SkeletonAnimation;
}  // namespace eng

namespace larder {

using ParticlePool = NodeFreeList<eng::ParticleSystemQuad>;
using SkeletonPool = NodeFreeList<eng::SkeletonAnimation>;
using ParticlePoolDP = NodeFreeListDP<eng::ParticleSystemQuad>;

struct BoardEffectPools {
    // A skeleton from the pool, set to return itself when it is one of the
    // self-returning pools; null when the pool has none.
    eng::SkeletonAnimation* take(SkeletonPool* pool) const;

    // Particle systems.
    ParticlePool* fireBalls = nullptr;        // "huoqiu": same-colour release
    ParticlePool* sparkles = nullptr;         // "xingxing": conversion sparkle
    ParticlePool* merges = nullptr;           // "hecheng": birth of a special tile
    ParticlePool* energyStars = nullptr;      // "xing_shou": energy balls, booster stars
    ParticlePool* bubbles = nullptr;          // "paopao": score bubbles
    ParticlePool* stars = nullptr;            // "xing": score bubbles
    ParticlePool* dots = nullptr;             // "diandian": score bubbles
    ParticlePoolDP* collectTrails = nullptr;  // "xing_shou": goal collection trails
    ParticlePool* changeArrows = nullptr;     // "huoqiu": conversion arrows

    // Skeletons.
    SkeletonPool* conversions = nullptr;   // "Zhuan_hua": "feng", "liang"
    SkeletonPool* releaseGlows = nullptr;  // "qi_huo"
    SkeletonPool* bursts = nullptr;        // "bao"
    SkeletonPool* sweeps = nullptr;        // "Dao_guang": line sweeps
    SkeletonPool* areas = nullptr;         // "3x3_5x5": square releases
    SkeletonPool* bolts = nullptr;         // "Shan_dian": lightning bolts
    SkeletonPool* births = nullptr;        // "Sheng_cheng": birth of specials and tofu
    SkeletonPool* passiveBalls = nullptr;  // "beidong_jineng": passive-skill balls, removal marks
    SkeletonPool* removeFlashes = nullptr; // "pu_tong": removal flash
    SkeletonPool* victoryTiles = nullptr;  // "Jianshi": victory tile view

    // One "zhujue_xishou" absorb animation per hero slot, hidden until used.
    std::array<eng::SkeletonAnimation*, 4> heroAbsorb{};

    // Pools whose skeletons go back to the pool, in their set-up pose,
    // whenever one of their animations completes.
    std::set<const SkeletonPool*> selfReturning;

    // Combo of the current turn.
    int combo = 0;
    double lastComboMs = 0;                       // director time of the last combo shown
    eng::Node* comboLabel = nullptr;              // "lian_ji_shu" of the rule layer
    eng::SkeletonAnimation* comboBadge = nullptr; // "lianji2", at "lian_ji_zi"
};

}  // namespace larder
