/*
 * Offers extra steps for money and reports the outcome through one of two callbacks. buy starts a
 * payment and close declines; both end in finish, which closes the panel, runs the callback and
 * then removes the panel from its parent. paying_ blocks both buttons while an answer is awaited,
 * and done_ blocks them for good once an outcome is settled.
 */
#include "panels/AddStepPanel.h"

#include <fmt/format.h>

#include "app/GameAudioPlayer.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Widget.h"
#include "panels/CustomEvents.h"
#include "panels/PanelWidgets.h"
#include "panels/PayTable.h"
#include "panels/Payment.h"
#include "util/SpineDataCache.h"

namespace larder {

AddStepPanel* AddStepPanel::create(std::function<void()> onBought, std::function<void()> onDeclined, int /*offers*/) {
    auto* p = new AddStepPanel();
    // init fails when the layout cannot be loaded; the panel is then deleted here and the caller
    // gets null.
    if (p->init(std::move(onBought), std::move(onDeclined))) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool AddStepPanel::init(std::function<void()> onBought, std::function<void()> onDeclined) {
    if (!BasePanel::init()) return false;
    onBought_ = std::move(onBought);
    onDeclined_ = std::move(onDeclined);
    lazyInit();
    if (layout_ == nullptr) return false;
    showPanel(layout_, true, 1.0f, false);
    return true;
}

void AddStepPanel::lazyInit() {
    if (layout_ != nullptr) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    addChild(layout_);
    if (eng::Node* holder = findNode(layout_, "xiong_mao_wei_zhi"))
        if (eng::SkeletonAnimation* panda =
                SpineDataCache::getInstance()->createAnimationWithBinary("pandajiabu.skel", "pandajiabu.atlas", 1.5f)) {
            panda->setAnimation(0, "jiabu", true);
            holder->addChild(panda);
        }
    if (const auto goods = PayTable::find(kGoods))
        setWidgetText(findWidget(layout_, "jia_ge"), fmt::format("{}.{:02}", goods->price / 100, goods->price % 100));
    onClick(findWidget(layout_, "gou_mai"), [this] { buy(); });
    onClick(findWidget(layout_, "cha"), [this] { close(); });
}

void AddStepPanel::buy() {
    if (paying_ || done_) return;
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    // Set before doPay, so that an answer arriving within the call still finds the flag to clear.
    paying_ = true;
    events::send(events::kShowWaitMessage);
    // The answer may come after the scene has let go of the panel.
    const bool asked = Payment::getInstance()->doPay(kGoods, [this, alive = alive_](int goods, bool success) {
        events::send(events::kCloseWaitMessage);
        const bool here = *alive && isRunning() && isOpen() && !done_;
        if (*alive) paying_ = false;
        if (success && here)
            finish(onBought_);
        else if (success)
            Payment::grantContents(goods);  // the level is gone: the steps come as a booster
    });
    if (!asked) {
        // Another purchase is on its way; this one never started.
        paying_ = false;
        events::send(events::kCloseWaitMessage);
    }
}

// Tells a payment answer still on its way that the panel is gone.
AddStepPanel::~AddStepPanel() { *alive_ = false; }

void AddStepPanel::close() {
    if (paying_ || done_) return;
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    finish(onDeclined_);
}

void AddStepPanel::finish(const std::function<void()>& then) {
    // Set before the closing starts, so a second tap meanwhile cannot run another callback.
    done_ = true;
    closePanel(true, [this, then] {
        if (then) then();
        // Removed after the close that runs in it has ended.
        if (eng::Node* parent = getParent()) {
            // Keeps the panel alive until the delayed removal, whose release pairs with this. The
            // timer belongs to the parent, so it does not hang on the node being removed.
            retain();
            parent->scheduleOnce(
                [this](float) {
                    removeFromParent();
                    release();
                },
                0.01f, "removeAddStep");
        }
    });
}

}  // namespace larder
