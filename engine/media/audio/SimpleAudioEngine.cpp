/*
 * Takes the game's sound requests, logs them and passes on to the backend those it can meet.
 * Playing or preloading looks for the bytes in memory or through the file utilities, and the log
 * entry tells whether they were found; a missing file is logged but never reaches the backend.
 * Volume changes are not logged. The name of the current track is kept so that stop, pause and
 * resume can be logged with it.
 */
#include "engine/media/audio/SimpleAudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"

namespace eng {

namespace {
std::unique_ptr<SimpleAudioEngine>& instance() {
    static std::unique_ptr<SimpleAudioEngine> engine;
    return engine;
}
// NaN is tested first because comparisons with it are false; it becomes the lower bound, so a NaN
// volume is silence and a NaN pan is -1.
float clampf(float v, float lo, float hi) { return std::isnan(v) ? lo : std::min(hi, std::max(lo, v)); }
}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    auto& e = instance();
    if (!e) e = std::make_unique<SimpleAudioEngine>();
    return e.get();
}

void SimpleAudioEngine::end() {
    auto& e = instance();
    if (!e) return;
    // Stopping comes before the reset, as it still needs the engine's log and backend. A later
    // getInstance starts over with a new engine and the headless backend.
    e->stopAllEffects();
    if (e->backend_) e->backend_->stopMusic();
    e.reset();
}

SimpleAudioEngine::SimpleAudioEngine() : backend_(std::make_unique<HeadlessAudioBackend>()) {}
SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) backend_->stopMusic();
    // Null selects the headless backend, so backend_ is never left null; the other methods call it
    // without a test.
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
    currentMusic_.clear();
}

// Returns the stored entry, and callers fill in the remaining fields before anything else is
// recorded. Without a director, frame and time keep their defaults.
AudioRequest& SimpleAudioEngine::record(AudioRequest::Kind kind, const std::string& file) {
    AudioRequest r;
    r.kind = kind;
    r.file = file;
    // Peek: asking for a sound must not bring a director to life at exit.
    if (Director* d = Director::peekInstance()) {
        r.frame = d->getTotalFrames();
        r.time = d->getTotalTime();
    }
    requests_.push_back(std::move(r));
    return requests_.back();
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& file) {
    Data bytes;
    bool ok = FileUtils::getInstance()->getContents(file, &bytes);
    record(AudioRequest::Kind::PreloadMusic, file).found = ok;
    if (ok) music_[file] = std::move(bytes);
}

bool SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Data bytes;
    auto it = music_.find(file);
    // Preloaded bytes spare the file access; the local buffer then stays empty and is not used.
    bool ok = it != music_.end() || FileUtils::getInstance()->getContents(file, &bytes);
    AudioRequest& r = record(AudioRequest::Kind::PlayMusic, file);
    r.loop = loop;
    r.found = ok;
    // A missing file leaves the earlier track playing and currentMusic_ as it was.
    if (!ok) return false;
    // The local buffer ends with this call, so a backend that needs the data for longer must copy
    // it.
    backend_->playMusic(file, it != music_.end() ? it->second : bytes, loop, musicVolume_);
    currentMusic_ = file;
    return true;
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    // The name is needed for the log and for the erase, so it is cleared last.
    record(AudioRequest::Kind::StopMusic, currentMusic_);
    backend_->stopMusic();
    if (releaseData) music_.erase(currentMusic_);
    currentMusic_.clear();
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    record(AudioRequest::Kind::PauseMusic, currentMusic_);
    backend_->pauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    record(AudioRequest::Kind::ResumeMusic, currentMusic_);
    backend_->resumeMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampf(volume, 0, 1);
    backend_->setMusicVolume(musicVolume_);
}

// Points into the map, so it is valid only until that entry is erased.
const Data* SimpleAudioEngine::effectData(const std::string& file) {
    auto it = effects_.find(file);
    return it == effects_.end() ? nullptr : &it->second;
}

unsigned SimpleAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // Zero, negative, infinite and NaN pitches all fall back to normal speed.
    pitch = std::isfinite(pitch) && pitch > 0 ? pitch : 1.0f;
    pan = clampf(pan, -1, 1);
    gain = clampf(gain, 0, 1);
    Data bytes;
    const Data* data = effectData(file);
    bool ok = data || FileUtils::getInstance()->getContents(file, &bytes);
    AudioRequest& r = record(AudioRequest::Kind::PlayEffect, file);
    r.loop = loop;
    r.pitch = pitch;
    r.pan = pan;
    r.gain = gain;
    r.found = ok;
    if (!ok) return 0;
    unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 stays the failure value
    r.id = id;
    // The effects volume is multiplied in at the start only: a gain of 0.5 at volume 0.5 plays at
    // 0.25, while the log keeps 0.5.
    backend_->playEffect(id, file, data ? *data : bytes, loop, pitch, pan, gain * effectsVolume_);
    return id;
}

void SimpleAudioEngine::stopEffect(unsigned id) {
    // The id goes to the backend unchecked, so a backend must cope with ids of effects that have
    // ended.
    record(AudioRequest::Kind::StopEffect, {}).id = id;
    backend_->stopEffect(id);
}

void SimpleAudioEngine::pauseEffect(unsigned id) {
    record(AudioRequest::Kind::PauseEffect, {}).id = id;
    backend_->pauseEffect(id);
}

void SimpleAudioEngine::resumeEffect(unsigned id) {
    record(AudioRequest::Kind::ResumeEffect, {}).id = id;
    backend_->resumeEffect(id);
}

void SimpleAudioEngine::stopAllEffects() {
    record(AudioRequest::Kind::StopAllEffects, {});
    backend_->stopAllEffects();
}

void SimpleAudioEngine::preloadEffect(const std::string& file) {
    Data bytes;
    bool ok = effects_.count(file) || FileUtils::getInstance()->getContents(file, &bytes);
    record(AudioRequest::Kind::PreloadEffect, file).found = ok;
    // A repeated preload is logged as found but neither rereads the file nor tells the backend
    // again.
    if (!ok || effects_.count(file)) return;
    // Comes before the move below, which empties the buffer.
    backend_->preloadEffect(file, bytes);
    effects_[file] = std::move(bytes);
}

void SimpleAudioEngine::unloadEffect(const std::string& file) {
    record(AudioRequest::Kind::UnloadEffect, file);
    // The backend is told only about effects that were preloaded here.
    if (effects_.erase(file)) backend_->unloadEffect(file);
}

// Unlike the music volume, this is not sent to the backend: it applies to effects started from now
// on, not to those already playing.
void SimpleAudioEngine::setEffectsVolume(float volume) { effectsVolume_ = clampf(volume, 0, 1); }

}  // namespace eng
