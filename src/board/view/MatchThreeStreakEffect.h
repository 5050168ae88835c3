#pragma once
// One comet-like streak flying from one board point to another (the
// end-of-level bonus): a fading trail, a spray of particles, a head picture
// turned along the way and a burst where it lands. Its children remove
// themselves when they are done; the effect node stays, empty.
#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace larder {

class MatchThreeStreakEffect : public eng::Node {
public:
    static MatchThreeStreakEffect* create();
    ~MatchThreeStreakEffect() override;

    // Builds the children at `from` and sends them along one of seven
    // curves, picked with the director's random source.
    void moveTo(float duration, const eng::Vec2& from, const eng::Vec2& to);

    // The pick of the curve from one 32-bit draw: draws of the top four
    // values are refused (false) so that the seven curves are equally likely.
    static bool pathIndexFor(std::uint32_t draw, int& index);

    // Whether the head is still turned every frame.
    bool isTurning() const { return isScheduled("updateRotation"); }
    eng::Node* getHead() const { return head_.get(); }
    eng::Node* getGuide() const { return guide_.get(); }

private:
    void updateRotation();

    // Held so that the per-frame turn can tell when they have gone.
    eng::RefPtr<eng::Node> head_;
    eng::RefPtr<eng::Node> guide_;
};

}  // namespace larder
