/*
 * Runs the pause card of a level and hands the player's choice back through two callbacks. The
 * first show builds the layout and wires its buttons; later ones refresh the switches from the
 * profile. Resuming closes the panel, while leaving and replaying set leaving_, report the lost
 * game and pass a mode to onLeave_. From then on leaving_ blocks all three choices until the next
 * show.
 */
#include "panels/PausePanel.h"

#include "app/GameAudioPlayer.h"
#include "data/GameData.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/Widget.h"
#include "panels/AudioSwitches.h"
#include "panels/PanelWidgets.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "profile/UserData.h"

namespace larder {

// The callbacks have to reach init, so the two-step creation is written out here: a failed init
// deletes the panel, a good one leaves it to the autorelease pool.
PausePanel* PausePanel::create(std::function<void()> onResume, std::function<void(int)> onLeave) {
    auto* p = new PausePanel();
    if (p->init(std::move(onResume), std::move(onLeave))) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool PausePanel::init(std::function<void()> onResume, std::function<void(int)> onLeave) {
    if (!BasePanel::init()) return false;
    onResume_ = std::move(onResume);
    onLeave_ = std::move(onLeave);
    return true;
}

void PausePanel::lazyInit() {
    // Guards against a second layout and doubled listeners, as show calls this each time.
    if (layout_ != nullptr) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    addChild(layout_);
    onClick(findWidget(layout_, "yin_yue_kai_guan"), [this] { flipMusic(); });
    onClick(findWidget(layout_, "yin_xiao_kai_guan"), [this] { flipSound(); });
    onClick(findWidget(layout_, "cha"), [this] { resume(); });
    onClick(findWidget(layout_, "tui_chu"), [this] { leave(); });
    onClick(findWidget(layout_, "chong_wan"), [this] { replay(); });
}

void PausePanel::show() {
    lazyInit();
    // A panel shown again must take taps again after an earlier leave or replay.
    leaving_ = false;
    updateSwitches();
    showPanel(layout_, true, 1.0f, false);
}

void PausePanel::updateSwitches() {
    const UserData* profile = UserData::getInstance();
    if (eng::ui::Widget* w = findWidget(layout_, "yin_yue_kai_guan")) w->setBright(profile->isPlayMusic());
    if (eng::ui::Widget* w = findWidget(layout_, "yin_xiao_kai_guan")) w->setBright(profile->isPlaySFX());
}

void PausePanel::resume() {
    if (!isOpen() || leaving_) return;
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    // The level's callback is given to closePanel instead of being called here, so the close
    // decides when play goes on.
    closePanel(true, [this] {
        if (onResume_) onResume_();
    });
}

void PausePanel::leave() {
    if (!isOpen() || leaving_) return;
    // Set before anything is reported, so a second tap can neither count the loss twice nor call
    // onLeave_ again. The panel is not closed here, so isOpen alone would not stop it.
    leaving_ = true;
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    Statistics::getInstance()->postGameLoseStat("exit_game");
    if (onLeave_) onLeave_(kStageEnterLeave);
}

void PausePanel::replay() {
    if (!isOpen() || leaving_) return;
    leaving_ = true;
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    Statistics::getInstance()->postGameLoseStat("replay_game");
    if (onLeave_) onLeave_(kStageEnterReplay);
}

void PausePanel::flipMusic() {
    flipMusicSetting(
        [] {
            GameAudioPlayer* audio = GameAudioPlayer::getInstance();
            // The music to start depends on the kind of level being played, so the choice is
            // passed in as a function.
            if (GameData::getInstance()->spMode)
                audio->playFightSpBGM();
            else
                audio->playFightNormalBGM();
        },
        kButtonSound);
    // The brightness is read back from the profile, so this follows the flip.
    updateSwitches();
}

void PausePanel::flipSound() {
    flipSoundSetting(kButtonSound);
    updateSwitches();
}

}  // namespace larder
