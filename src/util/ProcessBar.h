#pragma once
// A hero's energy bar: a progress bar that moves towards its target by a
// step each frame and stops at 100.
//
// The bar is a loading bar widget, or any node with a way to show a
// percentage (`show` is called with the current percent every frame).
#include <functional>

#include "engine/core/Node.h"
#include "engine/media/ui/LoadingBar.h"

namespace larder {

class ProcessBar : public eng::Node {
public:
    using ShowPercent = std::function<void(float)>;

    // The bar becomes this node's child. Null without a bar (or a way to show).
    static ProcessBar* create(eng::ui::LoadingBar* bar);
    static ProcessBar* create(eng::Node* bar, ShowPercent show);
    bool init(eng::Node* bar, ShowPercent show);

    // Current 0, target 0, step 1, bar at 0.
    void reset();
    void setTargetPercent(float percent) { target_ = percent; }
    void setStep(float step) { step_ = step; }
    float getCurrentPercent() const { return current_; }
    float getTargetPercent() const { return target_; }
    float getStep() const { return step_; }
    const eng::Size& getBarSize() const { return barSize_; }
    eng::Node* getBar() const { return bar_; }

    void update(float dt) override;

private:
    eng::Node* bar_ = nullptr;
    ShowPercent show_;
    eng::Size barSize_;
    float current_ = 0, target_ = 0, step_ = 1;
};

}  // namespace larder
