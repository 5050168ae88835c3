/*
 * Flips one audio setting in the profile, saves it, and only then acts on the new value, so the
 * click already follows it.
 */
#include "panels/AudioSwitches.h"

#include "app/GameAudioPlayer.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder {

void flipMusicSetting(const std::function<void()>& playMusic, int clickSound) {
    UserData* profile = UserData::getInstance();
    profile->setPlayMusic(!profile->isPlayMusic());
    SaveManager::getInstance()->save();
    GameAudioPlayer* audio = GameAudioPlayer::getInstance();
    if (!profile->isPlayMusic())
        audio->stopAll();
    else
        playMusic();
    // Comes after stopAll, which would otherwise be free to cut the click off as well.
    audio->playSFX(clickSound);
}

void flipSoundSetting(int clickSound) {
    UserData* profile = UserData::getInstance();
    profile->setPlaySFX(!profile->isPlaySFX());
    SaveManager::getInstance()->save();
    GameAudioPlayer::getInstance()->playSFX(clickSound);
}

}  // namespace larder
