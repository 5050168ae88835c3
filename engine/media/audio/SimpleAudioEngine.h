#pragma once
// The game's audio: one background-music channel and effects with pitch,
// pan and gain. Files are read through FileUtils (so the archive serves
// them too) and handed to the installed AudioBackend; headless that is
// HeadlessAudioBackend. Every request is also recorded with the frame and
// time it was made at, so tests and tools can check what was heard when.
//
// Arguments are kept in range rather than refused: pan to -1..1, gain and
// volumes to 0..1, and a pitch that is not a positive number becomes 1.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/media/audio/AudioBackend.h"

namespace eng {

struct AudioRequest {
    enum class Kind {
        PlayMusic, StopMusic, PauseMusic, ResumeMusic, PlayEffect, StopEffect, PauseEffect, ResumeEffect,
        StopAllEffects, PreloadEffect, UnloadEffect, PreloadMusic
    };
    Kind kind;
    std::uint64_t frame = 0;  // the director's frame count when asked
    double time = 0;          // the director's total time when asked
    std::string file;
    unsigned id = 0;          // effect id (0 when the file was missing)
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
    bool found = true;        // the file could be read
};

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Stops everything and drops the instance (and its backend).
    static void end();

    // Takes ownership; null installs the headless backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    // --- music --------------------------------------------------------------
    void preloadBackgroundMusic(const std::string& file);
    // False (and the old track left playing) when the file cannot be read.
    bool playBackgroundMusic(const std::string& file, bool loop = false);
    // With releaseData the preloaded bytes are dropped too.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // A track has been started and not stopped (paused counts).
    bool willPlayBackgroundMusic() const { return !currentMusic_.empty(); }
    const std::string& getCurrentBackgroundMusic() const { return currentMusic_; }
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);

    // --- effects ------------------------------------------------------------
    // The effect's id, or 0 when the file cannot be read.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    bool isEffectPreloaded(const std::string& file) const { return effects_.count(file) != 0; }
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);

    // --- record -------------------------------------------------------------
    const std::vector<AudioRequest>& getRequests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

    SimpleAudioEngine();
    ~SimpleAudioEngine();

private:
    AudioRequest& record(AudioRequest::Kind kind, const std::string& file);
    const Data* effectData(const std::string& file);

    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<std::string, Data> effects_;  // preloaded effect bytes
    std::unordered_map<std::string, Data> music_;    // preloaded music bytes
    std::string currentMusic_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextId_ = 1;
    std::vector<AudioRequest> requests_;
};

}  // namespace eng
