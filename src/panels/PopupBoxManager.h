#pragma once
// The queue of pop-ups that appear one after another (the ones the map
// opens by itself on entry, the ones after the flag's walk). A step usually
// sends a show event; the panels that take part send "ev_next_panel" once
// they have closed, which runs the next step. A step that shows nothing
// ends the chain until the next "ev_next_panel" comes from elsewhere.
#include <deque>
#include <functional>

#include "engine/core/Node.h"

namespace eng {
class EventListenerCustom;
}

namespace larder {

class PopupBoxManager : public eng::Node {
public:
    using Step = std::function<void()>;

    static PopupBoxManager* create();
    bool init() override;
    void onExit() override;

    void pushBack(Step step);
    void pushFront(Step step);
    // Takes the first step off the queue and then calls it, so a step that
    // queues, runs or sends "ev_next_panel" itself finds the queue already
    // moved on. Nothing happens on an empty queue.
    void run();

    std::size_t size() const { return steps_.size(); }

private:
    std::deque<Step> steps_;
    eng::EventListenerCustom* listener_ = nullptr;
};

}  // namespace larder
