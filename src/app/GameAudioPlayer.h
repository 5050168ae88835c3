#pragma once
// The one way the game plays sound: music and effects by their number in the
// audio table, honouring the profile's switches. One table track plays at a
// time; an effect started again within kEffectLife seconds is not repeated,
// so a burst of identical events sounds once.
#include <functional>
#include <map>
#include <string>

#include "app/SoundId.h"
#include "data/TableId.h"

namespace larder {

class GameAudioPlayer {
public:
    static constexpr int kAudioTable = table::kAudio;
    static constexpr int kKindColumn = 2;
    static constexpr int kFileColumn = 3;
    static constexpr int kPreloadKind = 2;
    static constexpr float kEffectLife = 0.1f;
    static constexpr const char* kCoverMusic = "audio/audio_bgm/cover.mp3";

    // The cover music as the content ships it: the fixed name, or the same
    // name in one of the formats the audio backend decodes (".ogg", ".wav").
    static std::string coverMusicFile();

    static GameAudioPlayer* getInstance();
    // Drops the instance (tests).
    static void destroyInstance();

    // Column 3 of the audio table's row for id, "" when there is none.
    static std::string getAudioFilename(int id);
    // Preloads the sound effects the audio table marks for preloading; the
    // number preloaded.
    static int preloadMarkedEffects();

    void playStageNormalBGM(float = 0) { _playBGM(sound::kStageNormalMusic, 0); }
    void playFightNormalBGM(float = 0) { _playBGM(sound::kFightNormalMusic, 0); }
    void playStageSpBGM(float = 0) { _playBGM(sound::kStageSpecialMusic, 0); }
    void playFightSpBGM(float = 0) { _playBGM(sound::kFightSpecialMusic, 0); }
    void _playBGM(int id, float);
    void playCoverBGM();
    void stopAll();
    void playSFX(int id, const std::function<void(int, const std::string&)>& callback = {});

    int getCurrentMusicId() const { return currentMusicId_; }
    // Whether id was started less than kEffectLife seconds ago.
    bool isPlaying(int id) const;

private:
    GameAudioPlayer() = default;
    int currentMusicId_ = -1;
    std::map<int, bool> playing_;
};

}  // namespace larder
