/*
 * Shows one picture over the mask and closes it on a touch. show() builds the nodes on first use,
 * switches the touch listener on and opens the panel; the end of a touch switches the listener off
 * and starts the close.
 */
#include "panels/CastPanel.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/Sprite.h"
#include "panels/CustomEvents.h"

namespace larder {

CastPanel* CastPanel::create() { return eng::createAndInit<CastPanel>(); }

bool CastPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kShowCast, [this](eng::EventCustom* e) { show(e); });
    return true;
}

void CastPanel::lazyInit() {
    if (root_ != nullptr) return;
    picture_ = eng::Sprite::create(kPicture);
    // root_ stays null on this path, so show() gives up and the next one tries again.
    if (picture_ == nullptr) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    root_ = eng::Node::create();
    // The root fills the window, so scaling it about its centre keeps the picture in the middle.
    root_->setContentSize(win);
    addChild(root_);
    picture_->setPosition(win.width / 2, win.height / 2);
    root_->addChild(picture_);
    touch_ = eng::EventListenerTouchOneByOne::create();
    touch_->setSwallowTouches(true);
    // isOpen() is false once a close has begun, so further touches are not claimed.
    touch_->onTouchBegan = [this](eng::Touch*, eng::Event*) { return isOpen(); };
    touch_->onTouchEnded = [this](eng::Touch*, eng::Event*) {
        touch_->setEnabled(false);
        closePanel(true, {});
    };
    touch_->setEnabled(false);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch_, this);
}

void CastPanel::onExit() {
    if (touch_ != nullptr) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(touch_);
    // Cleared with the removal, so isTouchEnabled() does not read a listener that is gone.
    touch_ = nullptr;
    BasePanel::onExit();
}

bool CastPanel::isTouchEnabled() const { return touch_ != nullptr && touch_->isEnabled(); }

void CastPanel::show(eng::EventCustom*) {
    lazyInit();
    if (root_ == nullptr) return;
    if (touch_ != nullptr) touch_->setEnabled(true);
    showPanel(root_, true, kScale, false);
}

}  // namespace larder
