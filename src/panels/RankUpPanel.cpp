/*
 * Shows a short notice on a kShowRankUp event and hides it again by timed actions alone. The
 * layout is loaded on the first show and reused afterwards. Each show cancels the pending hide,
 * restarts the band's fade and adds a new sparkle that removes itself.
 */
#include "panels/RankUpPanel.h"

#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Widget.h"
#include "panels/CustomEvents.h"
#include "panels/PanelWidgets.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
constexpr int kFadeTag = 0xf4de;
}

RankUpPanel* RankUpPanel::create() { return eng::createAndInit<RankUpPanel>(); }

bool RankUpPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kShowRankUp, [this](eng::EventCustom* e) { show(events::payloadInt(e, 0)); });
    return true;
}

void RankUpPanel::lazyInit() {
    if (layout_ != nullptr) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ != nullptr) addChild(layout_);
}

void RankUpPanel::show(int places) {
    lazyInit();
    if (layout_ == nullptr) return;
    places_ = places;
    setVisible(true);
    // Without this, the sequence of an earlier notice would hide the new one too soon: shown again
    // 1.8 s after the first, it would vanish 0.2 s later.
    stopActionByTag(kFadeTag);
    if (eng::ui::Widget* number = findWidget(layout_, "ming_ci")) {
        setWidgetText(number, std::to_string(places));
        // 1000 still has full size, 1001 is drawn at half.
        number->setScale(places > 1000 ? 0.5f : 1.0f);
    }
    if (eng::ui::Widget* band = findWidget(layout_, "bei_jing")) {
        // Also drops a fade-out left from the previous notice, which would fight the new fade-in.
        band->stopAllActions();
        band->setOpacity(0);
        band->runAction(eng::FadeTo::create(kFadeSeconds, kBandOpacity));
    }
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    if (eng::SkeletonAnimation* sparkle =
            SpineDataCache::getInstance()->createAnimationWithBinary("jiesuan.skel", "jiesuan.atlas", 1.0f)) {
        sparkle->setPosition(size.width / 2, size.height / 2);
        sparkle->setAnimation(0, "xingshan_2", false);
        layout_->addChild(sparkle, 5);
        // Lives 1.5 + 0.5 = 2 s, as long as the notice itself.
        sparkle->runAction(eng::Sequence::create(eng::DelayTime::create(kStaySeconds + kFadeSeconds),
                                                 eng::RemoveSelf::create()));
    }
    // From 1.5 s the band fades out, and at 2 s the whole panel is hidden.
    eng::Action* away = eng::Sequence::create(
        eng::DelayTime::create(kStaySeconds),
        eng::CallFunc::create([this] {
            if (eng::ui::Widget* band = findWidget(layout_, "bei_jing")) band->runAction(eng::FadeTo::create(kFadeSeconds, 0));
        }),
        eng::DelayTime::create(kFadeSeconds), eng::CallFunc::create([this] { setVisible(false); }));
    away->setTag(kFadeTag);
    runAction(away);
}

}  // namespace larder
