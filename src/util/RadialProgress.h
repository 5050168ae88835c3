#pragma once
// The score ring: a radial progress timer over the ring picture, whose arc
// covers only part of the timer's sweep. A new percentage is approached one
// percent a frame. The point helpers place marks on the ring (stars on an
// outer ring of radius 90).
#include "engine/core/Node.h"
#include "engine/media/ProgressTimer.h"

namespace larder {

class RadialProgress : public eng::Node {
public:
    static constexpr const char* kPicture = "jin_du_tiao_1.png";
    static constexpr float kArcStart = 137;      // degrees
    static constexpr float kArcEnd = 306;        // degrees
    static constexpr float kDegreesPerPercent = 1.69f;
    static constexpr float kTimerLow = 38.055557f;   // timer percent at 0
    static constexpr float kTimerHigh = 85;          // timer percent at 100
    static constexpr float kTimerSpan = 46.944443f;
    static constexpr float kRingRadius = 70;
    static constexpr float kStarRadius = 90;

    // Null when the ring picture does not load.
    static RadialProgress* create();
    bool init() override;

    // Values above 0 and below 3 become 3 (any progress shows); above 100, 100.
    void setPercentage(float percent);
    // The percentage asked for (after those limits).
    float getPercentage() const { return target_; }
    // What the ring shows now, on its way to the percentage.
    float getShownPercentage() const { return shown_; }
    eng::ProgressTimer* getTimer() const { return timer_; }

    static float getRealPercentage(float percent);
    static eng::Vec2 getPercentagePosition(float percent);
    static eng::Vec2 getPercentagePositionStar(float percent);
    static eng::Vec2 getPercentagePositionInternal(float percent);
    // Degrees to turn a marker at the ring point of `percent` so that it faces
    // the ring's centre.
    static float getPercentageRadian(float percent);

    void update(float dt) override;

private:
    eng::ProgressTimer* timer_ = nullptr;
    float shown_ = 0, target_ = 0;
};

}  // namespace larder
