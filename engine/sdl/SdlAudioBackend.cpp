/*
 * Plays one piece of music and a limited number of overlapping effects through SDL_mixer. open
 * starts the audio subsystem and the device, giving null when either is refused, and the
 * destructor closes them again. An effect is decoded on first use of its path and kept in chunks_
 * until unloaded. channelIds_ records which id last played on a channel, so that stop, pause and
 * resume can find it.
 */
#include "engine/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {
constexpr int kChannels = 32;
// Maps 0..1 onto the mixer's range of 0 to 128: 0.5 gives 64, and 1.7 is clamped to 128.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// While the sound drivers are probed, the standard error stream goes
// nowhere: on a machine without a sound device the system's sound libraries
// print their own complaints there, which tell a player nothing (the host
// says in one line that it plays silent).
class QuietErrors {
public:
    QuietErrors() {
        std::fflush(stderr);
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // From here on saved_ is -1 after any failure, which tells the destructor to leave the
        // stream alone.
        if (sink < 0) return;
        // The copy that the destructor puts back; close-on-exec keeps it out of programs started
        // meanwhile.
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0 && ::dup2(sink, STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
        ::close(sink);
    }
    ~QuietErrors() {
        if (saved_ < 0) return;
        // Flushed while the stream still leads nowhere, so that held-back text does not appear
        // after the restore.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    // Sized by what the mixer really allocated. 0 stands for no effect, and channelOf refuses it.
    b->channelIds_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Playback stops before the chunks it reads from are freed.
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::freeMusic() {
    // The order matters: the music reads from the source, and the source reads from musicBytes_ in
    // place.
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    if (musicSource_) {
        SDL_RWclose(musicSource_);
        musicSource_ = nullptr;
    }
    musicBytes_.clear();
}

void SdlAudioBackend::playMusic(const std::string&, const Data& bytes, bool loop, float volume) {
    freeMusic();
    if (bytes.empty()) return;
    // The source does not copy its memory and music is decoded as it plays, so the bytes are kept
    // in a member that outlives this call.
    musicBytes_ = bytes;
    // The source is closed here, not by the mixer: the mixer's loader does not
    // close it on every failure.
    musicSource_ = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
    if (!musicSource_) return;
    music_ = Mix_LoadMUS_RW(musicSource_, 0);
    if (!music_) {  // not a sound the mixer knows: stay quiet
        freeMusic();
        return;
    }
    Mix_VolumeMusic(mixVolume(volume));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) freeMusic();
}

void SdlAudioBackend::stopMusic() { freeMusic(); }
void SdlAudioBackend::pauseMusic() { Mix_PauseMusic(); }
void SdlAudioBackend::resumeMusic() { Mix_ResumeMusic(); }
void SdlAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixVolume(volume)); }
// The mixer counts paused music as playing, hence the last test.
bool SdlAudioBackend::isMusicPlaying() const { return music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path, const Data& bytes) {
    auto it = chunks_.find(path);
    // A path already decoded wins and the bytes are ignored; new content under the same path needs
    // unloadEffect first.
    if (it != chunks_.end()) return it->second;
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);  // decodes into its own buffer
    SDL_RWclose(rw);
    // A failed decode is not remembered, so the next call tries again.
    if (chunk) chunks_[path] = chunk;
    return chunk;
}

void SdlAudioBackend::preloadEffect(const std::string& path, const Data& bytes) { chunkFor(path, bytes); }

void SdlAudioBackend::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    for (int ch = 0; ch < static_cast<int>(channelIds_.size()); ++ch)
        if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudioBackend::playEffect(unsigned id, const std::string& path, const Data& bytes, bool loop, float,
                                 float pan, float gain) {
    Mix_Chunk* chunk = chunkFor(path, bytes);
    if (!chunk) return;
    // This counts extra repeats, so 0 plays once, where Mix_PlayMusic takes 1 for that.
    const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= static_cast<int>(channelIds_.size())) return;  // every voice busy
    // Replaces the id of whatever finished on this channel earlier.
    channelIds_[static_cast<std::size_t>(ch)] = id;
    Mix_Volume(ch, mixVolume(gain));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only dims the far side: 0 leaves both at 255, and 0.5 gives left 128 and right 255.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p)));
    Mix_SetPanning(ch, left, right);
}

int SdlAudioBackend::channelOf(unsigned id) const {
    if (id == 0) return -1;
    // Ids stay in the table after their effect ends, so Mix_Playing tells live ones apart. A
    // paused channel still counts as playing, which lets resumeEffect find it.
    for (int ch = 0; ch < static_cast<int>(channelIds_.size()); ++ch)
        if (channelIds_[static_cast<std::size_t>(ch)] == id && Mix_Playing(ch)) return ch;
    return -1;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
}

void SdlAudioBackend::pauseEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}

void SdlAudioBackend::resumeEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}

void SdlAudioBackend::stopAllEffects() { Mix_HaltChannel(-1); }

// With -1 the mixer counts over all channels, paused ones included.
int SdlAudioBackend::playingEffects() const { return Mix_Playing(-1); }

}  // namespace eng
