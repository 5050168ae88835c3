// What the board shows of itself: the background lattice and the flights of
// collected goal items to their slots.
#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "app/SoundId.h"
#include "board/MatchThreeRule.h"
#include "engine/core/Actions.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/MoveActions.h"

namespace larder {

namespace {
// A flight's time is its straight-line distance over this speed, so a slot 480 units away is
// reached in 0.5 s.
constexpr float kFlightSpeed = 960;  // units per second
constexpr int kFlightTag = 1;
constexpr float kFlightZ = 10;
}  // namespace

// Draws the lattice in two layers: corner pieces at the points where cells meet, then a plain tile
// on each existing cell above them. The "_0_0" frame is looked up first because its size sets the
// spacing of the corner pieces; without it nothing is drawn.
void MatchThreeChessBoard::createBase(eng::Node* node, const std::string& baseName, int columns, int rows,
                                      const IntGrid& cellCodes) {
    if (!node) return;
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    const eng::SpriteFrame* sizeFrame = frames->getSpriteFrameByName(fmt::format("{}_0_0.png", baseName));
    if (!sizeFrame) return;
    const eng::Size piece = sizeFrame->getOriginalSize();
    // Coordinates off the board count as empty, so the corner loop may ask about column -1 or row
    // -1 without reading outside the grid.
    auto exists = [&](int x, int y) {
        return x >= 0 && x < columns && y >= 0 && y < rows && x < kColumns && y < kRows && cellCodes[x][y] != 0;
    };
    // The first piece sits on the top-left lattice point: the centre of the
    // virtual cell above the top-left cell, less half a piece.
    const eng::Vec2 first = positionForMapLoction(0, -1) - eng::Vec2{piece.width / 2, piece.height / 2};
    // Both bounds are inclusive because there is one more lattice point than cells in each
    // direction: 8 columns have 9 points across.
    for (int py = 0; py <= rows; ++py)
        for (int px = 0; px <= columns; ++px) {
            // The code names the frame by which of the four cells around the point exist: 8 lower
            // left, 4 lower right, 2 upper left, 1 upper right. On a full board the top-left point
            // gives 4, a point on the top edge 12 and an inner point 15.
            const int code = (exists(px - 1, py) ? 8 : 0) | (exists(px, py) ? 4 : 0) |
                             (exists(px - 1, py - 1) ? 2 : 0) | (exists(px, py - 1) ? 1 : 0);
            eng::Sprite* corner = eng::Sprite::createWithSpriteFrameName(fmt::format("{}_0_{}.png", baseName, code));
            if (!corner) continue;
            corner->setPosition({first.x + px * piece.width, first.y - py * piece.height});
            node->addChild(corner, 0);
        }
    for (int y = 0; y < rows && y < kRows; ++y)
        for (int x = 0; x < columns && x < kColumns; ++x) {
            if (!exists(x, y)) continue;
            eng::Sprite* cell = eng::Sprite::createWithSpriteFrameName("base.png");
            // Every cell uses the same frame, so one failure ends the loop.
            if (!cell) return;
            cell->setPosition(positionForMapLoction(x, y));
            node->addChild(cell, 1);
        }
}

// Both paths below end in land(), which settles the flight count and updates the goal. The point
// must be in the board's space, as the target is converted to it before the distance is taken.
void MatchThreeChessBoard::runCollectTargetTileAction(int kind, const eng::Vec2& point) {
    const int index = rule_ ? rule_->getTargetIndex(kind) : -1;
    const eng::Vec2 target = convertToNodeSpace(getTargetPosition(kind));
    const float duration = point.distance(target) / kFlightSpeed;
    ++view_.flightsInAir;
    playCollectAudio(kind);
    // Captures by value, since it runs after this function has returned. The flight is counted as
    // landed before the goal's number is updated.
    auto land = [this, kind, index] {
        --view_.flightsInAir;
        ++view_.flightsLanded;
        updateTargetNumber(kind);
        events_.record({.kind = BoardEventKind::ShakeCloudAnimation, .value = index});
        shakeCloudAnimation(index);
        playEffect(sound::kGoalCollected);
    };
    // The counter gives each flight its own key, so callbacks of flights under way together stay
    // apart.
    const std::string key = fmt::format("flight{}", ++view_.flightKeys);
    eng::SkeletonAnimation* animation = view_.pools.collect ? view_.pools.collect->getNode() : nullptr;
    if (!animation) {
        // Nothing to show: the item still lands when it would have.
        scheduleOnce([land](float) { land(); }, duration, key);
        return;
    }
    const std::string name = rule_ ? rule_->getRuleAnim(kind) : std::string();
    const std::string skin = rule_ ? rule_->getRuleAnimSkin(kind) : std::string();
    animation->setPosition(point);
    animation->setGlobalZOrder(kFlightZ);
    animation->setAnimation(0, name, false);
    // A skin is set on every path, as a pooled animation may still wear the one from its last
    // flight.
    if (skin.empty() || skin == "0" || !animation->setSkin(skin)) animation->setSkin("");
    animation->setSlotsToSetupPose();
    const eng::Animation* played = animation->findAnimation(name);
    // An animation that isn't found gives a zero wait, and the item leaves at once.
    const float opening = played ? played->getDuration() : 0;
    // The trail hangs one tile below the item, hidden until it leaves.
    eng::ParticleSystemQuad* trail = fx_.collectTrails ? fx_.collectTrails->attachNode(animation) : nullptr;
    if (trail) {
        trail->setPosition({0, -TileSize.height});
        trail->setLocalZOrder(10);
        trail->setVisible(false);
    }
    // The item plays its opening in place, then flies: a 0.4 s opening and 480 units land it after
    // 0.9 s.
    auto* flight = eng::Sequence::create(
        eng::DelayTime::create(opening), eng::CallFunc::create([trail] {
            if (trail) trail->setVisible(true);
        }),
        createBezierTo(duration, point, target, {0.35f, 0.76f}, {0.89f, 1.42f}),
        eng::CallFunc::create([this, land, animation, trail, key] {
            land();
            if (trail) {
                trail->stopSystem();
                fx_.collectTrails->detachNode(trail);
            }
            // Returned a moment later: the pool stops the node's actions,
            // and this callback is one of them.
            scheduleOnce(
                [this, animation](float) {
                    // The pool is checked again because this runs after the flight has ended.
                    if (view_.pools.collect) view_.pools.collect->recycle(animation);
                },
                0.01f, key);
        }));
    flight->setTag(kFlightTag);
    animation->runAction(flight);
}

}  // namespace larder
