#pragma once
// Sound through SDL2_mixer: one music stream and mixed effect voices, all
// decoded from bytes the file utilities read (so they come from the archive
// as easily as from disk). Pitch is not supported by the mixer and is ignored.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/audio/AudioBackend.h"

struct _Mix_Music;
struct Mix_Chunk;
struct SDL_RWops;

namespace eng {

class SdlAudioBackend : public AudioBackend {
public:
    // Null when no audio device can be opened; the game then stays silent on
    // the headless backend.
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;

    void playMusic(const std::string& path, const Data& bytes, bool loop, float volume) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;

    void playEffect(unsigned id, const std::string& path, const Data& bytes, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path, const Data& bytes) override;
    void unloadEffect(const std::string& path) override;

    // The number of effect voices sounding now (tests and tools).
    int playingEffects() const;
    bool isEffectPlaying(unsigned id) const { return channelOf(id) >= 0; }
    std::size_t decodedEffects() const { return chunks_.size(); }

private:
    SdlAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path, const Data& bytes);
    int channelOf(unsigned id) const;
    void freeMusic();

    _Mix_Music* music_ = nullptr;
    Data musicBytes_;  // the stream decodes from these while it plays
    SDL_RWops* musicSource_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<unsigned> channelIds_;  // effect id last started on each channel
};

}  // namespace eng
