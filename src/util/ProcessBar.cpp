/*
 * Moves a percentage towards its target frame by frame and passes each value to a callback, so one
 * class drives both the loading bar widget and other nodes.
 */
#include "util/ProcessBar.h"

#include <algorithm>

namespace larder {

ProcessBar* ProcessBar::create(eng::ui::LoadingBar* bar) {
    if (!bar) return nullptr;
    return create(bar, [bar](float percent) { bar->setPercent(percent); });
}

ProcessBar* ProcessBar::create(eng::Node* bar, ShowPercent show) {
    return eng::createAndInit<ProcessBar>(bar, std::move(show));
}

bool ProcessBar::init(eng::Node* bar, ShowPercent show) {
    if (!bar || !show || !Node::init()) return false;
    bar_ = bar;
    show_ = std::move(show);
    barSize_ = bar->getContentSize();
    setContentSize(barSize_);
    addChild(bar);
    reset();
    scheduleUpdate();
    return true;
}

void ProcessBar::reset() {
    current_ = 0;
    target_ = 0;
    step_ = 1;
    show_(0);
}

void ProcessBar::update(float) {
    // At 100 the bar stays put until reset(), even if the target is lowered.
    if (current_ >= 100) return;
    // The step is cut at the target: from 9.5 with step 1 and target 10 it lands on 10.
    if (current_ < target_) current_ = std::min(std::min(current_ + step_, target_), 100.0f);
    show_(current_);
}

}  // namespace larder
