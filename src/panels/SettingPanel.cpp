/*
 * Lets the player switch music and sound, close the panel or quit the game. The layout and its
 * click handlers are set up once, on the first show. The switches hold no state of their own:
 * after each flip, and on each show, updateSwitches redraws them from the profile. Quitting goes
 * through the host or the engine's director, depending on the payment channel.
 */
#include "panels/SettingPanel.h"

#include "app/GameAudioPlayer.h"
#include "data/GameData.h"
#include "engine/core/EventListener.h"
#include "engine/core/Director.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Widget.h"
#include "hostapi/HostCalls.h"
#include "panels/AudioSwitches.h"
#include "panels/CustomEvents.h"
#include "panels/PackageChecks.h"
#include "panels/PanelWidgets.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder {

SettingPanel* SettingPanel::create() { return eng::createAndInit<SettingPanel>(); }

bool SettingPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kShowSetting, [this](eng::EventCustom* e) { show(e); });
    return true;
}

void SettingPanel::lazyInit() {
    if (layout_ != nullptr) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    // layout_ stays null after a failed load, so the next show tries again.
    if (layout_ == nullptr) return;
    addChild(layout_);
    onClick(findWidget(layout_, "yin_yue_kai_guan"), [this] { flipMusic(); });
    onClick(findWidget(layout_, "yin_xiao_kai_guan"), [this] { flipSound(); });
    onClick(findWidget(layout_, "tui_chu"), [this] { quit(); });
    onClick(findWidget(layout_, "cha"), [this] {
        GameAudioPlayer::getInstance()->playSFX(kButtonSound);
        closePanel(true, {});
    });
    if (eng::ui::Widget* about = findWidget(layout_, "about")) about->setVisible(false);
}

void SettingPanel::show(eng::EventCustom*) {
    lazyInit();
    if (layout_ == nullptr) return;
    // Refreshed before the panel appears, as the settings may have changed since it was last open.
    updateSwitches();
    showPanel(layout_, true, 1.0f, false);
}

void SettingPanel::updateSwitches() {
    if (layout_ == nullptr) return;
    const UserData* profile = UserData::getInstance();
    // A bright switch means on, a dimmed one off.
    if (eng::ui::Widget* w = findWidget(layout_, "yin_yue_kai_guan")) w->setBright(profile->isPlayMusic());
    if (eng::ui::Widget* w = findWidget(layout_, "yin_xiao_kai_guan")) w->setBright(profile->isPlaySFX());
}

void SettingPanel::flipMusic() {
    flipMusicSetting(
        [] {
            GameAudioPlayer* audio = GameAudioPlayer::getInstance();
            if (GameData::getInstance()->spMode)
                audio->playStageSpBGM();
            else
                audio->playStageNormalBGM();
        },
        kButtonSound);
    updateSwitches();
}

void SettingPanel::flipSound() {
    flipSoundSetting(kButtonSound);
    updateSwitches();
}

bool SettingPanel::hostExits() {
    const std::string channel = getMeta("payType");
    // The names must match exactly; another value, such as "ai_bei", makes quit end the director
    // instead.
    return channel == "oppo" || channel == "dian_xin" || channel == "yi_dong";
}

void SettingPanel::quit() {
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    if (hostExits())
        host::exit();
    else
        eng::Director::getInstance()->end();
}

}  // namespace larder
