// Sound through the mixer on SDL's dummy audio device (tests run without
// speakers): music and effects play from bytes, stop, and survive bad input.
// The sounds are short sine tones made for these tests; tone.ogg is
// tone.wav encoded once with oggenc (vorbis-tools), -q 0.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/media/audio/SimpleAudioEngine.h"
#include "engine/sdl/SdlAudioBackend.h"

using namespace eng;

namespace {
Data bytesOf(const std::string& name) {
    return FileUtils::getInstance()->getDataFromFile(std::string(LARDER_TEST_DATA) + "/sdl/" + name);
}
}  // namespace

class AudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // the same silent device everywhere
        ASSERT_EQ(SDL_Init(0), 0);
        backend = SdlAudioBackend::open();
        if (!backend) GTEST_SKIP() << "no audio driver at all: " << SDL_GetError();
    }
    void TearDown() override {
        backend.reset();
        SimpleAudioEngine::end();
        Director::reset();
        SDL_Quit();
    }
    std::unique_ptr<SdlAudioBackend> backend;
};

TEST_F(AudioBackendTest, MusicPlaysLoopedFromBytesAndStops) {
    const Data ogg = bytesOf("tone.wav");
    ASSERT_FALSE(ogg.empty());
    backend->playMusic("tone.wav", ogg, true, 0.5f);
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->pauseMusic();
    EXPECT_FALSE(backend->isMusicPlaying());
    backend->resumeMusic();
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->stopMusic();
    EXPECT_FALSE(backend->isMusicPlaying());
}

TEST_F(AudioBackendTest, OggMusicAndEffectsDecodeFromTheFileUtilities) {
    FileUtils::getInstance()->setDefaultResourceRootPath(std::string(LARDER_TEST_DATA) + "/sdl/");
    const Data ogg = FileUtils::getInstance()->getDataFromFile("tone.ogg");
    ASSERT_GT(ogg.size(), 4u);
    ASSERT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS");
    SdlAudioBackend* sdl = backend.get();
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    audio->setBackend(std::move(backend));
    EXPECT_TRUE(audio->playBackgroundMusic("tone.ogg", true));
    EXPECT_TRUE(sdl->isMusicPlaying()) << "the mixer could not decode the OGG music";
    const unsigned id = audio->playEffect("tone.ogg", true);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(sdl->decodedEffects(), 1u) << "the mixer could not decode the OGG effect";
    EXPECT_TRUE(sdl->isEffectPlaying(id));
    audio->stopBackgroundMusic();
    EXPECT_FALSE(sdl->isMusicPlaying());
    audio->stopEffect(id);
    EXPECT_FALSE(sdl->isEffectPlaying(id));
}

TEST_F(AudioBackendTest, EffectsPlayByIdAndStopOneByOne) {
    const Data wav = bytesOf("beep.wav");
    ASSERT_FALSE(wav.empty());
    backend->playEffect(1, "beep.wav", wav, true, 1, -1, 1);
    backend->playEffect(2, "beep.wav", wav, true, 2, 1, 0.3f);
    EXPECT_EQ(backend->decodedEffects(), 1u);  // decoded once
    EXPECT_TRUE(backend->isEffectPlaying(1));
    EXPECT_TRUE(backend->isEffectPlaying(2));
    backend->stopEffect(1);
    EXPECT_FALSE(backend->isEffectPlaying(1));
    EXPECT_TRUE(backend->isEffectPlaying(2));
    backend->stopEffect(42);  // unknown ids are ignored
    backend->unloadEffect("beep.wav");
    EXPECT_FALSE(backend->isEffectPlaying(2));
    EXPECT_EQ(backend->decodedEffects(), 0u);
    backend->preloadEffect("beep.wav", wav);
    EXPECT_EQ(backend->decodedEffects(), 1u);
    backend->playEffect(3, "beep.wav", {}, false, 1, 0, 1);  // preloaded: no bytes needed
    EXPECT_TRUE(backend->isEffectPlaying(3));
    backend->stopAllEffects();
    EXPECT_EQ(backend->playingEffects(), 0);
}

TEST_F(AudioBackendTest, BytesThatAreNoSoundStayQuiet) {
    const Data junk = {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'};
    auto cut = [](const char* name, std::size_t size) {
        Data d = bytesOf(name);
        d.resize(size);  // cut inside the header
        return d;
    };
    for (const Data& d : {junk, cut("tone.wav", 20), cut("tone.ogg", 60), Data{}}) {
        backend->playMusic("x", d, true, 1);
        backend->playEffect(7, "x" + std::to_string(d.size()), d, false, 1, 0, 1);
        EXPECT_FALSE(backend->isEffectPlaying(7));
    }
    // The engine over this backend plays from the archive's or disk's files as before.
    FileUtils::getInstance()->setDefaultResourceRootPath(std::string(LARDER_TEST_DATA) + "/sdl/");
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    audio->setBackend(std::move(backend));
    EXPECT_TRUE(audio->playBackgroundMusic("tone.wav", true));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    const unsigned id = audio->playEffect("beep.wav", true);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(static_cast<SdlAudioBackend*>(audio->getBackend())->isEffectPlaying(id));
}

TEST(AudioWithoutDevice, OpeningFailsQuietlySoTheGameStaysSilent) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    EXPECT_EQ(SdlAudioBackend::open(), nullptr);
    // The engine keeps its silent backend and answers as before.
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    FileUtils::getInstance()->setDefaultResourceRootPath(std::string(LARDER_TEST_DATA) + "/sdl/");
    EXPECT_TRUE(audio->playBackgroundMusic("tone.wav"));
    SimpleAudioEngine::end();
    SDL_Quit();
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    Director::reset();
}

TEST(AudioWithoutDevice, TheSoundLibrariesComplaintsDoNotReachTheStandardError) {
    // Every real driver SDL may try on a machine without a sound card (the
    // sound server's, the system sound library's): on such a machine they
    // print their own errors, which must not reach a player.
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    unsetenv("SDL_AUDIODRIVER");
    std::fflush(stderr);
    char path[] = "/tmp/larder-audio-stderr-XXXXXX";
    const int sink = ::mkstemp(path);
    ASSERT_GE(sink, 0);
    const int kept = ::dup(STDERR_FILENO);
    ::dup2(sink, STDERR_FILENO);
    ASSERT_EQ(SDL_Init(0), 0);
    {
        auto backend = SdlAudioBackend::open();  // a device or none: either way, quietly
        std::fprintf(stderr, "after the probe\n");
        std::fflush(stderr);
    }
    SDL_Quit();
    ::dup2(kept, STDERR_FILENO);
    ::close(kept);
    std::string written(4096, '\0');
    const ssize_t n = ::pread(sink, written.data(), written.size(), 0);
    ::close(sink);
    ::unlink(path);
    written.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(written, "after the probe\n") << "the standard error is back after the probe, with nothing before";
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}
