/*
 * Opens and closes a panel's content by scaling it, and keeps track of the listeners the panel has
 * registered. showPanel and an animated closePanel share one action tag and each stops the other's
 * action, so two scalings do not compete for one node. closing_ tells a panel that is still
 * shrinking from one that is open; the node turns invisible only when the shrinking ends.
 * Listeners are released on exit and again on destruction.
 */
#include "panels/BasePanel.h"

#include "app/GameAudioPlayer.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "util/MaskLayer.h"

namespace larder {

namespace {
constexpr int kScaleActionTag = 0x5ca1e;
}

bool BasePanel::init() {
    if (!Node::init()) return false;
    setVisible(false);
    return true;
}

void BasePanel::registerEvent(const std::string& name, std::function<void(eng::EventCustom*)> callback) {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    // The old listener must come off the dispatcher before its map entry is overwritten; otherwise
    // it would keep firing with nothing left here to remove it by.
    auto it = events_.find(name);
    if (it != events_.end()) dispatcher->removeEventListener(it->second.get());
    events_[name] = dispatcher->addCustomEventListener(name, std::move(callback));
}

void BasePanel::removeEvents() {
    if (events_.empty()) return;
    // No director: its dispatcher and every listener in it are gone already.
    if (eng::Director* director = eng::Director::peekInstance()) {
        eng::EventDispatcher* dispatcher = director->getEventDispatcher();
        for (auto& [name, listener] : events_) dispatcher->removeEventListener(listener.get());
    }
    events_.clear();
}

void BasePanel::onExit() {
    removeEvents();
    Node::onExit();
}

// After an onExit with no later registration the map is empty and this does nothing.
BasePanel::~BasePanel() { removeEvents(); }

void BasePanel::showPanel(eng::Node* content, bool withMask, float scale, bool keepOpacity) {
    if (content == nullptr) return;
    // A show during a close takes the panel back: the close's scaling (and
    // the completion it carries) stops with the new opening below.
    closing_ = false;
    setVisible(true);
    if (withMask) {
        if (mask_ == nullptr) {
            mask_ = larder::MaskLayer::create(nullptr, 0);
            if (mask_ != nullptr) addChild(mask_, -1);
        }
        // The mask swallows touches outside its holes (it has none): modal.
        if (mask_ != nullptr) mask_->fadeIn(kOpenSeconds, keepOpacity, kMaskOpacity);
    }
    // content_ is kept from the first showing on, so the centring runs once; in a 720 by 1280
    // window it lands at (360, 640).
    if (content_ == nullptr) {
        content_ = content;
        const eng::Size size = eng::Director::getInstance()->getWinSize();
        content_->setAnchorPoint({0.5f, 0.5f});
        content_->setPosition(size.width / 2, size.height / 2);
    }
    content_->stopActionByTag(kScaleActionTag);
    content_->setScale(kClosedScale);
    eng::Action* open = eng::EaseBackOut::create(eng::ScaleTo::create(kOpenSeconds, scale));
    open->setTag(kScaleActionTag);
    content_->runAction(open);
}

void BasePanel::closePanel(bool animated, std::function<void()> done) {
    if (!isOpen()) return;
    if (animated) GameAudioPlayer::getInstance()->playSFX(kCloseSound);
    if (mask_ != nullptr) {
        if (animated)
            mask_->fadeOut();
        else
            mask_->hide();
    }
    // Without content there is nothing to scale, so an animated close falls through to the
    // immediate one below.
    if (animated && content_ != nullptr) {
        content_->stopActionByTag(kScaleActionTag);
        closing_ = true;
        eng::Action* close = eng::Sequence::create(
            eng::EaseBackIn::create(eng::ScaleTo::create(kOpenSeconds, kClosedScale)),
            eng::CallFunc::create([this, done = std::move(done)] {
                // Both flags are settled before done runs, so a completion that asks isOpen() or
                // shows the panel again finds it fully closed.
                closing_ = false;
                setVisible(false);
                if (done) done();
            }));
        close->setTag(kScaleActionTag);
        content_->runAction(close);
        return;
    }
    setVisible(false);
    if (done) done();
}

}  // namespace larder
