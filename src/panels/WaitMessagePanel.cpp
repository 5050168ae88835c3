/*
 * Puts up a masked spinner on the show event and takes it down on the close event. The widgets are
 * built once, at the first show, and reused. `open_` holds the shows not yet closed: show() raises
 * it, close() lowers it, and the spinner goes only at 0, so a sender must pair each show with one
 * close.
 */
#include "panels/WaitMessagePanel.h"

#include "data/GameText.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "panels/CustomEvents.h"
#include "util/MaskLayer.h"

namespace larder {

namespace {
// Identifies the turning action, so it can be found and stopped without keeping a pointer to it.
constexpr int kSpinTag = 0x5917;
}

WaitMessagePanel* WaitMessagePanel::create() { return eng::createAndInit<WaitMessagePanel>(); }

bool WaitMessagePanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kShowWaitMessage, [this](eng::EventCustom* e) { show(e); });
    registerEvent(events::kCloseWaitMessage, [this](eng::EventCustom* e) { close(e); });
    return true;
}

void WaitMessagePanel::lazyInit() {
    if (root_ != nullptr) return;
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    root_ = eng::Node::create();
    addChild(root_);
    mask_ = MaskLayer::create(nullptr, 0);
    if (mask_ != nullptr) addChild(mask_, -1);
    picture_ = eng::Sprite::create(kPicture);
    float pictureHeight = 0;
    if (picture_ != nullptr) {
        picture_->setPosition(size.width / 2, size.height / 2);
        pictureHeight = picture_->getContentSize().height;
        root_->addChild(picture_);
    }
    label_ = eng::Label::createWithTTF(getGameText(kText), "mnjyh.ttf", 32);
    if (label_ != nullptr) {
        label_->setTextColor(eng::Color4B(255, 252, 212, 255));
        // For window height 640 and picture height 100: 320 - 100 - 20 = 200. A missing picture
        // counts as 0.
        label_->setPosition(size.width / 2, size.height / 2 - pictureHeight - 20);
        root_->addChild(label_);
    }
}

void WaitMessagePanel::show(eng::EventCustom*) {
    lazyInit();
    ++open_;
    setVisible(true);
    if (mask_ != nullptr) mask_->fadeIn(0, false, kMaskOpacity);
    // A second show while turning must not add another rotation, or the speeds would add up.
    if (picture_ != nullptr && picture_->getActionByTag(kSpinTag) == nullptr) {
        eng::Action* spin = eng::RepeatForever::create(eng::RotateBy::create(kTurnSeconds, 360));
        spin->setTag(kSpinTag);
        picture_->runAction(spin);
    }
}

void WaitMessagePanel::close(eng::EventCustom*) {
    // A close without a show is ignored, so the count cannot go negative.
    if (open_ == 0) return;
    if (--open_ > 0) return;
    if (picture_ != nullptr) picture_->stopActionByTag(kSpinTag);
    if (mask_ != nullptr) mask_->hide();
    setVisible(false);
}

bool WaitMessagePanel::isSpinning() const {
    return picture_ != nullptr && picture_->getActionByTag(kSpinTag) != nullptr;
}

}  // namespace larder
