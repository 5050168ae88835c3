/*
 * Builds the screen for a lost level over a dimmed board and reports once, through a callback, how
 * the player wants to leave. The create call runs init, which loads the layout, hangs the panda
 * and the reason label on named nodes in it, and wires both buttons to leave. The leave method is
 * also open to callers outside, such as the game scene's back key, so a flag shared by these
 * routes lets just the first one through.
 */
#include "scenes/DefeatScreen.h"

#include "app/GameAudioPlayer.h"
#include "app/SoundId.h"
#include "data/GameText.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/media/Label.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Widget.h"
#include "panels/PanelWidgets.h"
#include "util/SpineDataCache.h"

namespace larder {

DefeatScreen* DefeatScreen::create(int reason, std::function<void(int)> onLeave) {
    auto* s = new DefeatScreen();
    // A failed init deletes the half-built node and gives the caller null, so callers must check
    // the result before adding it.
    if (s->init(reason, std::move(onLeave))) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

std::string DefeatScreen::reasonText(int reason) {
    if (reason == 0) return getGameText(kOutOfStepsText);
    if (reason == 1) return getGameText(kNoMoveText);
    return {};
}

bool DefeatScreen::init(int reason, std::function<void(int)> onLeave) {
    if (!Node::init()) return false;
    setName("DefeatScreen");
    onLeave_ = std::move(onLeave);
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return false;
    // The level dims behind the card.
    if (eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 150))) addChild(dim);
    addChild(layout_);
    if (eng::Node* holder = findNode(layout_, "xiong_mao_wei_zhi"))
        if (eng::SkeletonAnimation* panda =
                SpineDataCache::getInstance()->createAnimationWithBinary("pandaku.skel", "pandaku.atlas", 1.5f)) {
            panda->setAnimation(0, "shibai", true);
            holder->addChild(panda);
        }
    onClick(findWidget(layout_, "Button_x"), [this] { leave(kStageEnterClose); });
    onClick(findWidget(layout_, "Button_Again"), [this] { leave(kStageEnterAgain); });
    if (eng::Node* holder = findNode(layout_, "yuan_yin")) {
        // For a reason other than 0 or 1 the text is empty, and the label is still made, just
        // blank.
        reason_ = eng::Label::createWithTTF(reasonText(reason), "mnjyh.ttf", 32);
        if (reason_ != nullptr) {
            reason_->setTextColor(eng::Color4B(69, 122, 188, 255));
            reason_->setMaxLineWidth(300);
            reason_->setAnchorPoint({0, 0.5f});
            holder->addChild(reason_);
        }
    }
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    // With the anchor in the middle the card grows from the screen's centre: it starts at half
    // size and in 0.3 seconds swings a little past full size before settling.
    layout_->setAnchorPoint({0.5f, 0.5f});
    layout_->setPosition(size.width / 2, size.height / 2);
    layout_->setScale(0.5f);
    layout_->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.3f, 1.0f)));
    GameAudioPlayer::getInstance()->playSFX(kSound);
    return true;
}

void DefeatScreen::leave(int stageEnterMode) {
    if (leaving_) return;
    leaving_ = true;
    for (const char* name : {"Button_x", "Button_Again"})
        if (eng::ui::Widget* b = findWidget(layout_, name)) b->setTouchEnabled(false);
    GameAudioPlayer::getInstance()->playSFX(sound::kButton);
    // The callback comes last, with the flag already set, so a second call to leave made from
    // inside it returns at once.
    if (onLeave_) onLeave_(stageEnterMode);
}

}  // namespace larder
