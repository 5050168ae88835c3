/*
 * Drives the audio engine without sound and checks what it reports, records and hands to its
 * backend. A request goes through the engine first, which looks up the file, brings the arguments
 * into range and notes the request with the director's frame and time. The log of requests
 * therefore shows failed effects too, while a spy put in as the backend shows only what was passed
 * on. The engine and the director are singletons, so the fixture ends both after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/media/audio/SimpleAudioEngine.h"

using namespace eng;

namespace {
// LARDER_TEST_DATA has to be defined by the build as a string. The engine reports the path as it
// was given, so tests compare against this same result.
std::string fixture(const std::string& name) { return std::string(LARDER_TEST_DATA) + "/audio/" + name; }

// Remembers what reached the backend, to check the engine's hand-over.
struct SpyBackend : HeadlessAudioBackend {
    // Borrowed from the test, which has to keep the vector alive for as long as the engine holds
    // this backend.
    std::vector<std::string>* log;
    explicit SpyBackend(std::vector<std::string>* l) : log(l) {}
    // The headless backend still does its part before the line is logged. The three overrides
    // below only log.
    void playMusic(const std::string& path, const Data& bytes, bool loop, float volume) override {
        HeadlessAudioBackend::playMusic(path, bytes, loop, volume);
        log->push_back("music " + path + (loop ? " loop " : " once ") + std::to_string(bytes.size()));
    }
    void playEffect(unsigned id, const std::string& path, const Data& bytes, bool, float, float, float gain) override {
        // std::to_string writes six decimals, so 0.25 comes out as "0.250000" and the first four
        // characters leave "0.25".
        log->push_back("effect " + std::to_string(id) + " " + std::to_string(bytes.size()) + " gain " +
                       std::to_string(gain).substr(0, 4));
    }
    void stopAllEffects() override { log->push_back("stop all"); }
    void unloadEffect(const std::string& path) override { log->push_back("unload " + path); }
};

class AudioTest : public ::testing::Test {
protected:
    // Without end() the request log, preloaded effects, volumes and backend of one test would
    // still be there in the next.
    void TearDown() override {
        SimpleAudioEngine::end();
        Director::reset();
    }
    SimpleAudioEngine* audio() { return SimpleAudioEngine::getInstance(); }
};
}  // namespace

TEST_F(AudioTest, MusicChannelPlaysOneTrackAtATime) {
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    ASSERT_TRUE(audio()->playBackgroundMusic(fixture("theme.ogg"), true));
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getCurrentBackgroundMusic(), fixture("theme.ogg"));
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // A paused track no longer counts as playing but is still held, which is what tells a pause
    // from a stop: after the stop below both answers are false.
    EXPECT_TRUE(audio()->willPlayBackgroundMusic());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    // A missing track is refused and the current one keeps playing.
    EXPECT_FALSE(audio()->playBackgroundMusic(fixture("absent.ogg"), true));
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getCurrentBackgroundMusic(), fixture("theme.ogg"));
    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio()->willPlayBackgroundMusic());
}

TEST_F(AudioTest, RequestsAreRecordedWithTheirFrameAndTime) {
    Director* d = Director::getInstance();
    // 0.125 is exact in binary, so the times can be compared as doubles: one step gives frame 1 at
    // 0.125, three steps give frame 3 at 0.375.
    d->step(0.125f);
    unsigned a = audio()->playEffect(fixture("click.wav"), false, 1.5f, -0.25f, 0.5f);
    d->step(0.125f);
    d->step(0.125f);
    unsigned b = audio()->playEffect(fixture("click.wav"));
    // Id 0 stands for an effect that did not start. The request is still logged as the third
    // entry, with found set to false.
    unsigned missing = audio()->playEffect(fixture("absent.wav"));
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(missing, 0u);

    const auto& log = audio()->getRequests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, AudioRequest::Kind::PlayEffect);
    EXPECT_EQ(log[0].frame, 1u);
    EXPECT_DOUBLE_EQ(log[0].time, 0.125);
    EXPECT_FLOAT_EQ(log[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(log[0].pan, -0.25f);
    EXPECT_FLOAT_EQ(log[0].gain, 0.5f);
    EXPECT_EQ(log[0].id, a);
    EXPECT_EQ(log[1].frame, 3u);
    EXPECT_DOUBLE_EQ(log[1].time, 0.375);
    EXPECT_FALSE(log[2].found);
    EXPECT_EQ(log[2].id, 0u);
    audio()->clearRequests();
    EXPECT_TRUE(audio()->getRequests().empty());
}

TEST_F(AudioTest, EffectArgumentsAreKeptInRange) {
    struct Case {
        // The inputs come first in each row, then the values expected in the log. The row 0, -3, 2
        // becomes pitch 1, pan -1 and gain 1: pan is held to -1..1 and gain to 0..1, while a pitch
        // that is not positive falls back to 1.
        float pitch, pan, gain;
        float wantPitch, wantPan, wantGain;
    };
    const std::vector<Case> cases = {
        {1, 0, 1, 1, 0, 1},
        {0.5f, 1, 0, 0.5f, 1, 0},
        {0, -3, 2, 1, -1, 1},       // pitch 0 means nothing: normal pitch
        {-2, 3, -1, 1, 1, 0},
        {NAN, NAN, NAN, 1, -1, 0},  // never a NaN to the mixer
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that entry 0 below belongs to this row's request.
        audio()->clearRequests();
        audio()->playEffect(fixture("click.wav"), false, c.pitch, c.pan, c.gain);
        const AudioRequest& r = audio()->getRequests().at(0);
        EXPECT_FLOAT_EQ(r.pitch, c.wantPitch);
        EXPECT_FLOAT_EQ(r.pan, c.wantPan);
        EXPECT_FLOAT_EQ(r.gain, c.wantGain);
    }
}

TEST_F(AudioTest, BackendReceivesBytesPreloadsAndVolumes) {
    std::vector<std::string> log;
    // The engine owns the spy from here on, but the spy writes into a vector on this test's stack.
    audio()->setBackend(std::make_unique<SpyBackend>(&log));
    audio()->preloadEffect(fixture("click.wav"));
    EXPECT_TRUE(audio()->isEffectPreloaded(fixture("click.wav")));
    audio()->setEffectsVolume(0.5f);
    // The gain of 0.5 times the effects volume of 0.5 reaches the backend as 0.25.
    unsigned id = audio()->playEffect(fixture("click.wav"), false, 1, 0, 0.5f);
    audio()->playBackgroundMusic(fixture("theme.ogg"), true);
    audio()->stopAllEffects();
    audio()->unloadEffect(fixture("click.wav"));
    audio()->unloadEffect(fixture("click.wav"));  // a second unload reaches nobody
    EXPECT_FALSE(audio()->isEffectPreloaded(fixture("click.wav")));
    const std::vector<std::string> want = {
        "effect " + std::to_string(id) + " 16 gain 0.25",  // the file's 16 bytes, gain x effects volume
        "music " + fixture("theme.ogg") + " loop 15",
        "stop all",
        "unload " + fixture("click.wav"),
    };
    // The whole list is compared, so an extra line from the second unload would fail here as
    // surely as a wrong order.
    EXPECT_EQ(log, want);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    // TearDown runs after this body has returned and log is gone, so the spy has to be replaced
    // here. Losing its backend also ends the music, and nothing is left to resume.
    audio()->setBackend(nullptr);  // the spy's log dies with this test
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio()->willPlayBackgroundMusic());
}
