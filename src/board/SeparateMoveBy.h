#pragma once
// A tile sliding out of one cell while a copy of it slides into another
// (a jump through a portal): each is clipped to its own cell, so the tile
// seems to sink into the entrance and rise from the exit.
#include <functional>

#include "engine/core/IntervalActions.h"

namespace larder {

class MatchThreeTile;

class SeparateMoveBy : public eng::ActionInterval {
public:
    // Directions 0 up, 1 down, 2 left, 3 right; `onEnd` runs once when the
    // move stops (the board takes the copy back).
    static SeparateMoveBy* create(float duration, MatchThreeTile* copy, const eng::Vec2& destination,
                                  int directionOut, int directionIn, std::function<void()> onEnd);
    ~SeparateMoveBy() override;
    void startWithTarget(eng::Node* target) override;
    void stop() override;
    void update(float t) override;
    SeparateMoveBy* clone() const override;

    // One tile's move for a direction, in board space.
    static eng::Vec2 movementFor(int direction);

private:
    void finish();

    MatchThreeTile* tile_ = nullptr;
    MatchThreeTile* copy_ = nullptr;
    eng::Vec2 destination_;
    int directionOut_ = 1;
    int directionIn_ = 1;
    eng::Vec2 outMove_, inMove_, start_;
    std::function<void()> onEnd_;
    bool finished_ = false;
};

}  // namespace larder
