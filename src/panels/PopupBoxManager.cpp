/*
 * Runs queued callbacks one at a time, one for each kNextPanel event. The subscription is made in
 * init and undone in onExit, which also drops the steps still waiting.
 */
#include "panels/PopupBoxManager.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "panels/CustomEvents.h"

namespace larder {

PopupBoxManager* PopupBoxManager::create() { return eng::createAndInit<PopupBoxManager>(); }

bool PopupBoxManager::init() {
    if (!Node::init()) return false;
    listener_ = eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        events::kNextPanel, [this](eng::EventCustom*) { run(); });
    return true;
}

void PopupBoxManager::onExit() {
    // The listener's lambda holds a bare `this`, so it must be gone before the node is.
    if (listener_ != nullptr) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_ = nullptr;
    steps_.clear();
    Node::onExit();
}

void PopupBoxManager::pushBack(Step step) { steps_.push_back(std::move(step)); }

void PopupBoxManager::pushFront(Step step) { steps_.push_front(std::move(step)); }

void PopupBoxManager::run() {
    if (steps_.empty()) return;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // Calling an empty std::function would throw; an empty step is just used up.
    if (step) step();
}

}  // namespace larder
