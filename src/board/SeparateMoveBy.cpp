/*
 * Slides a tile out of its cell while a second tile slides into the destination cell, each clipped
 * to the part inside its own cell. create takes a reference on the copy and hides it,
 * startWithTarget places and reveals it, and update moves both by the same fraction. Whether the
 * time runs out or stop comes early, finish puts the real tile at the destination, hides the copy
 * and calls the callback.
 */
#include "board/SeparateMoveBy.h"

#include <algorithm>

#include "board/MatchThreeTile.h"

namespace larder {

namespace {
// The part of `box` that lies inside `cell`.
eng::Rect intersect(const eng::Rect& box, const eng::Rect& cell) {
    const float x0 = std::max(box.getMinX(), cell.getMinX());
    const float y0 = std::max(box.getMinY(), cell.getMinY());
    const float x1 = std::min(box.getMaxX(), cell.getMaxX());
    const float y1 = std::min(box.getMaxY(), cell.getMaxY());
    // Without overlap the subtraction below would give a negative size, so an empty rectangle is
    // returned.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}
eng::Rect cellAround(const eng::Vec2& centre) {
    return {centre.x - TileSizeHalf.x, centre.y - TileSizeHalf.y, TileSize.width, TileSize.height};
}
}  // namespace

eng::Vec2 SeparateMoveBy::movementFor(int direction) {
    switch (direction) {
        case 0: return {0, TileSize.height};
        case 1: return {0, -TileSize.height};
        case 2: return {-TileSize.width, 0};
        default: return {TileSize.width, 0};
    }
}

SeparateMoveBy* SeparateMoveBy::create(float duration, MatchThreeTile* copy, const eng::Vec2& destination,
                                       int directionOut, int directionIn, std::function<void()> onEnd) {
    auto* a = new SeparateMoveBy();
    a->initWithDuration(duration);
    a->copy_ = copy;
    if (copy) {
        copy->retain();
        copy->setVisible(false);
    }
    a->destination_ = destination;
    a->directionOut_ = directionOut;
    a->directionIn_ = directionIn;
    a->outMove_ = movementFor(directionOut);
    a->inMove_ = movementFor(directionIn);
    a->onEnd_ = std::move(onEnd);
    a->autorelease();
    return a;
}

SeparateMoveBy::~SeparateMoveBy() {
    if (copy_) copy_->release();
}

SeparateMoveBy* SeparateMoveBy::clone() const {
    // The clone shares this copy tile and takes its own reference through create, which also hides
    // the tile.
    return create(getDuration(), copy_, destination_, directionOut_, directionIn_, onEnd_);
}

void SeparateMoveBy::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    tile_ = dynamic_cast<MatchThreeTile*>(target);
    start_ = target->getPosition();
    finished_ = false;
    if (tile_) {
        tile_->setClippingEnabled(true);
        tile_->setClippingRect(cellAround(start_));
    }
    if (copy_) {
        copy_->setPosition(destination_ - inMove_);
        copy_->setVisible(true);
        copy_->setClippingEnabled(true);
        copy_->setClippingRect({destination_.x, destination_.y, 0, 0});
    }
}

void SeparateMoveBy::update(float t) {
    if (finished_ || !target_) return;
    t = std::clamp(t, 0.0f, 1.0f);
    const eng::Vec2 p = start_ + outMove_ * t;
    target_->setPosition(p);
    // Halfway up from a cell spanning y 0 to 80, the tile spans 40 to 120 and the clip keeps 40 to
    // 80.
    if (tile_) tile_->setClippingRect(intersect(cellAround(p), cellAround(start_)));
    if (copy_) {
        const eng::Vec2 q = destination_ - inMove_ + inMove_ * t;
        copy_->setPosition(q);
        copy_->setClippingRect(intersect(cellAround(q), cellAround(destination_)));
    }
    if (t >= 1.0f) finish();
}

void SeparateMoveBy::stop() {
    // finish uses target_, so it runs before the base class's stop; after a completed move it
    // returns at once.
    finish();
    eng::ActionInterval::stop();
}

void SeparateMoveBy::finish() {
    if (finished_) return;
    // Set before the callback, so a stop made from inside onEnd_ cannot run it a second time.
    finished_ = true;
    if (target_) target_->setPosition(destination_);
    if (tile_) tile_->setClippingEnabled(false);
    if (copy_) {
        copy_->setClippingEnabled(false);
        copy_->setVisible(false);
    }
    if (onEnd_) onEnd_();
}

}  // namespace larder
