// The small effect operations: bursts, sweeps, bolts, removal flashes and
// the refusal wiggle. They only show; the grid has already changed when
// they run, and nothing waits for them.
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/view/MatchThreeStreakEffect.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/Sprite.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/GameUtils.h"

namespace larder {

namespace {
// A bolt's picture spans this many units at scale 1.
constexpr float kBoltLength = 330;
constexpr float kParticleLife = 1.5f;
constexpr float kWhiteSquareLife = 0.1f;

// The ball each hero's passive skill throws; the yellow hero strikes with
// a bolt instead.
const char* energyBallAnimation(int heroIndex) {
    switch (heroIndex) {
        case 0: return "daoguang";
        case 1: return "bingkuai";
        case 3: return "shuijing";
        default: return nullptr;
    }
}
}  // namespace

eng::ParticleSystemQuad* MatchThreeChessBoard::showParticle(ParticlePool* pool, const eng::Vec2& position) {
    if (!pool) return nullptr;
    eng::ParticleSystemQuad* particles = pool->getNode();
    if (!particles) return nullptr;
    particles->setPosition(position);
    particles->runAction(eng::Sequence::create(
        eng::DelayTime::create(kParticleLife),
        eng::CallFunc::create([pool, particles] { pool->recycle(particles); })));
    return particles;
}

eng::ParticleSystemQuad* MatchThreeChessBoard::showParticle(ParticlePool* pool, const MapLocation& cell) {
    return showParticle(pool, positionForMapLoction(cell));
}

void MatchThreeChessBoard::playRemoveEffect(const MapLocation& cell) {
    events_.record({.kind = BoardEventKind::PlayRemoveEffect, .cell = cell});
    SkeletonPool* pool = fx_.passiveBalls;
    eng::SkeletonAnimation* mark = fx_.take(pool);
    if (!mark) return;
    mark->setPosition(positionForMapLoction(cell));
    mark->setLocalZOrder(15);
    eng::TrackEntry* entry = mark->setAnimation(0, "zi_beidong", false);
    if (!entry) {
        pool->recycle(mark);
        return;
    }
    mark->setTrackCompleteListener(entry, [pool, mark](eng::TrackEntry*) { pool->recycle(mark); });
}

void MatchThreeChessBoard::playLinearEffect(const MapLocation& cell, bool horizontal) {
    events_.record({.kind = BoardEventKind::PlayLinearEffect, .cell = cell, .value = horizontal ? 1 : 0});
    eng::SkeletonAnimation* sweep = fx_.take(fx_.sweeps);
    if (!sweep) return;
    sweep->setPosition(positionForMapLoction(cell));
    sweep->setRotation(horizontal ? 0.0f : 90.0f);
    // A sweep reaches the far border: from a border cell it is twice as long.
    const int along = horizontal ? cell.x : cell.y;
    sweep->setScaleX(1.0f + 0.25f * static_cast<float>(std::abs(along - 4)));
    sweep->setScaleY(1.0f);
    sweep->setAnimation(0, "animation", false);
}

void MatchThreeChessBoard::playFullScreenLinearEffect() {
    events_.record({.kind = BoardEventKind::PlayFullScreenLinearEffect});
    for (int x = getMapMinX(); x <= getMapMaxX(); ++x) playLinearEffect({x, getMapCenterY()}, false);
    for (int y = getMapMinY(); y <= getMapMaxY(); ++y) playLinearEffect({getMapCenterX(), y}, true);
}

eng::SkeletonAnimation* MatchThreeChessBoard::getOneLighting(const eng::Vec2& from, const eng::Vec2& to) {
    eng::SkeletonAnimation* bolt = fx_.take(fx_.bolts);
    if (!bolt) return nullptr;
    bolt->setVisible(false);
    bolt->setPosition(from);
    bolt->setScaleX(1.0f);
    bolt->setScaleY(from.distance(to) / kBoltLength);
    bolt->setRotation(getTwoPointDegrees(from, to));
    return bolt;
}

eng::SkeletonAnimation* MatchThreeChessBoard::getEnergyBall(int heroIndex, const eng::Vec2& from,
                                                            const eng::Vec2& to) {
    const char* animation = energyBallAnimation(heroIndex);
    if (!animation) return nullptr;
    eng::SkeletonAnimation* ball = fx_.take(fx_.passiveBalls);
    if (!ball) return nullptr;
    ball->setPosition(from);
    ball->setRotation(getTwoPointDegrees(from, to));
    ball->setAnimation(0, animation, true);
    return ball;
}

eng::SkeletonAnimation* MatchThreeChessBoard::showAnimation(SkeletonPool* pool, const MapLocation& cell) {
    const eng::Vec2 centre = positionForMapLoction(cell);
    // The white square of the board's pools, when the picture was there.
    if (NodeFreeList<eng::Sprite>* squares = pools().white) {
        if (eng::Sprite* square = squares->getNode()) {
            square->setPosition(centre);
            square->runAction(eng::Sequence::create(
                eng::DelayTime::create(kWhiteSquareLife),
                eng::CallFunc::create([squares, square] { squares->recycle(square); })));
        }
    }
    eng::SkeletonAnimation* effect = fx_.take(pool);
    if (!effect) return nullptr;
    effect->setPosition(centre);
    effect->setAnimation(0, "animation", false);
    return effect;
}

void MatchThreeChessBoard::showConversion(const MatchThreeTile* tile) {
    SkeletonPool* pool = fx_.conversions;
    eng::SkeletonAnimation* glow = tile ? fx_.take(pool) : nullptr;
    if (!glow) return;
    const eng::Vec2 at = tile->getPosition();
    glow->setPosition(at);
    glow->setScale(tile->getScale());
    eng::TrackEntry* seal = glow->setAnimation(0, "feng", false);
    eng::TrackEntry* shine = glow->addAnimation(0, "liang", false);
    if (seal) {
        ParticlePool* sparkles = fx_.sparkles;
        glow->setTrackCompleteListener(seal, [this, sparkles, at](eng::TrackEntry*) { showParticle(sparkles, at); });
    }
    if (!shine) {
        pool->recycle(glow);
        return;
    }
    glow->setTrackCompleteListener(shine, [pool, glow](eng::TrackEntry*) { pool->recycle(glow); });
}

void MatchThreeChessBoard::recycleLocationWithAnimation(const MapLocation& l, bool animate) {
    MatchThreeTile* t = tileAt(l);
    if (!t) return;
    if (animate) events_.record({.kind = BoardEventKind::RemoveTile, .cell = l});
    // The cell is free at once; the tile only shows its leaving and goes
    // back to the pool when that is over.
    removeActionWithTile(t);
    setTileAt(l, nullptr);
    t->stopAllActions();
    t->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.1f, 1.2f),
        eng::CallFunc::create([this, l, animate] {
            if (animate) showAnimation(fx_.removeFlashes, l);
        }),
        eng::ScaleTo::create(0.1f, 0.0f), eng::CallFunc::create([this, t] { recycleTile(t); })));
}

void MatchThreeChessBoard::funnyAnimation(const MapLocation& a, const MapLocation& b) {
    events_.record({.kind = BoardEventKind::FunnyAnimation, .cell = a, .other = b});
    // The wiggle plays on the tile's own skeletons; a tile shown without
    // them has nothing to wiggle.
    auto skeleton = [](MatchThreeTile* t, int tag) -> eng::SkeletonAnimation* {
        const MatchThreeTile::Attachment* a = t->getAttachment(tag);
        if (a && a->node) return a->node;
        return t->getChildByTag<eng::SkeletonAnimation*>(tag);
    };
    auto wiggle = [this, skeleton](const MapLocation& self, const MapLocation& other) {
        MatchThreeTile* t = tileAt(self);
        if (!t || !t->haveFunnyAnimation()) return;
        if (t->isShrimp()) {
            if (eng::SkeletonAnimation* shrimp = skeleton(t, MatchThreeTile::TagShrimp)) {
                shrimp->setAnimation(0, "dianji", false);
                shrimp->addAnimation(0, "daiji", true);
            }
            return;
        }
        if (eng::SkeletonAnimation* body = skeleton(t, MatchThreeTile::TagBody)) {
            body->setAnimation(0, fmt::format("bn_{}", getDirectionByLocations(self, other)), false);
            body->addAnimation(0, "tingzhi", false);
        }
    };
    wiggle(a, b);
    wiggle(b, a);
}

void MatchThreeChessBoard::showStepStreak(float duration, const eng::Vec2& from, const eng::Vec2& to) {
    events_.record({.kind = BoardEventKind::StepStreak});
    // The streak reads its pictures and skeleton as it flies; boards that
    // tools play on worker threads share those caches, so only the game's
    // main thread shows it, and only on a board that is drawn.
    if (!shown_ || eng::Director::getInstance() != eng::Director::getMainInstance()) return;
    MatchThreeStreakEffect* streak = MatchThreeStreakEffect::create();
    addChild(streak, 15);
    streak->moveTo(duration, from, to);
    // Its parts leave by themselves; the empty node follows once they are all gone.
    streak->runAction(eng::Sequence::create(eng::DelayTime::create(duration + 2.0f), eng::RemoveSelf::create()));
}

}  // namespace larder
