#pragma once
// What makes sound: the simple audio engine decides what is asked and hands
// the file bytes here. The headless backend only keeps the state a game can
// query; a desktop backend decodes and mixes.
#include <cstdint>
#include <string>

#include "engine/core/FileUtils.h"

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // One music channel: a new track replaces the old one.
    virtual void playMusic(const std::string& path, const Data& bytes, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool isMusicPlaying() const = 0;

    // Effects are fire-and-forget voices named by the engine's id.
    virtual void playEffect(unsigned id, const std::string& path, const Data& bytes, bool loop, float pitch,
                            float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // Decoded data the backend may keep for a path, dropped on unload.
    virtual void preloadEffect(const std::string& path, const Data& bytes) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
};

// Plays nothing: music counts as playing from its start until stopped,
// since no decoder tells how long it lasts.
class HeadlessAudioBackend : public AudioBackend {
public:
    void playMusic(const std::string&, const Data&, bool, float) override { playing_ = true; paused_ = false; }
    void stopMusic() override { playing_ = paused_ = false; }
    void pauseMusic() override { paused_ = playing_; }
    void resumeMusic() override { paused_ = false; }
    void setMusicVolume(float) override {}
    bool isMusicPlaying() const override { return playing_ && !paused_; }
    void playEffect(unsigned, const std::string&, const Data&, bool, float, float, float) override {}
    void stopEffect(unsigned) override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopAllEffects() override {}
    void preloadEffect(const std::string&, const Data&) override {}
    void unloadEffect(const std::string&) override {}

private:
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace eng
