// Music and effects by number, with the profile's switches and the 0.1 s
// guard against repeated effects.
#include "FlowTestSupport.h"
#include "app/GameAudioPlayer.h"
#include "archive/MPQFileUtils.h"

namespace larder::test {
namespace {

// Checks which music and effect requests reach the audio engine for a given number, profile switch
// or gap in time. No sound is judged: the tests read the engine's list of requests, mostly through
// count, and the player's own record of the current music. SetUp clears that list last, so
// requests made while the game starts are not counted. Time for the effect guard moves with
// stepped frames, so two calls with no step between them fall at the same moment.
class AudioTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        extractBefore("1");
        start();
        appInit();
        eng::SimpleAudioEngine::getInstance()->clearRequests();
    }
    GameAudioPlayer* audio() { return GameAudioPlayer::getInstance(); }
    // An empty file matches every request of the kind. A number missing from the table gives an
    // empty name too, so passing that name on would count all files instead of none.
    int count(eng::AudioRequest::Kind kind, const std::string& file = "") {
        int n = 0;
        for (const auto& r : eng::SimpleAudioEngine::getInstance()->getRequests())
            if (r.kind == kind && (file.empty() || r.file == file)) ++n;
        return n;
    }
};

TEST_F(AudioTest, TheTableNamesTheFiles) {
    // Column 3 of the row, whatever format the content ships.
    EXPECT_TRUE(GameAudioPlayer::getAudioFilename(2).starts_with("audio/audio_bgm/map_normal."));
    EXPECT_TRUE(GameAudioPlayer::getAudioFilename(31).starts_with("audio/audio_sfx/button."));
    EXPECT_EQ(GameAudioPlayer::getAudioFilename(999), "");
}

TEST_F(AudioTest, TheSameMapMusicTwiceStartsOnceAndTheCoverMusicDoesNotCount) {
    audio()->playStageNormalBGM();
    audio()->playStageNormalBGM();
    EXPECT_EQ(count(eng::AudioRequest::Kind::PlayMusic, GameAudioPlayer::getAudioFilename(2)), 1);
    EXPECT_EQ(audio()->getCurrentMusicId(), 2);

    audio()->playCoverBGM();
    EXPECT_EQ(count(eng::AudioRequest::Kind::PlayMusic, GameAudioPlayer::kCoverMusic), 1)
        << "the package ships the cover music under its fixed name";
    EXPECT_EQ(audio()->getCurrentMusicId(), 2) << "the cover music is outside the table";

    audio()->stopAll();
    EXPECT_EQ(audio()->getCurrentMusicId(), -1);
    // stopAll has reset the number to -1, so the same track counts as new and is requested a
    // second time.
    audio()->playStageNormalBGM();
    EXPECT_EQ(count(eng::AudioRequest::Kind::PlayMusic, GameAudioPlayer::getAudioFilename(2)), 2);
}

TEST_F(AudioTest, CoverMusicInAnotherFormatIsFoundUnderItsOwnName) {
    // Without the archive only the test data's "cover.ogg" is there.
    MPQFileUtils::uninstall();
    EXPECT_EQ(GameAudioPlayer::coverMusicFile(), "audio/audio_bgm/cover.ogg");
    audio()->playCoverBGM();
    EXPECT_EQ(count(eng::AudioRequest::Kind::PlayMusic, "audio/audio_bgm/cover.ogg"), 1);
    // Takes the test data's folder off the search path, which puts cover.ogg out of reach.
    eng::FileUtils::getInstance()->setSearchPaths({""});
    EXPECT_EQ(GameAudioPlayer::coverMusicFile(), GameAudioPlayer::kCoverMusic) << "none at all: the fixed name";
}

TEST_F(AudioTest, EachMusicPlaysItsTrack) {
    struct Case {
        void (GameAudioPlayer::*play)(float);
        int id;
        std::string file;
    };
    const Case cases[] = {
        {&GameAudioPlayer::playStageNormalBGM, 2, GameAudioPlayer::getAudioFilename(2)},
        {&GameAudioPlayer::playFightNormalBGM, 3, GameAudioPlayer::getAudioFilename(3)},
        {&GameAudioPlayer::playStageSpBGM, 4, GameAudioPlayer::getAudioFilename(4)},
        {&GameAudioPlayer::playFightSpBGM, 5, GameAudioPlayer::getAudioFilename(5)},
    };
    for (const Case& c : cases) {
        (audio()->*c.play)(0);
        EXPECT_EQ(audio()->getCurrentMusicId(), c.id);
        const auto& requests = eng::SimpleAudioEngine::getInstance()->getRequests();
        ASSERT_FALSE(requests.empty());
        // The list is not cleared between rounds, so the newest request is the one to look at; a
        // stop issued after the play would fail here.
        EXPECT_EQ(requests.back().kind, eng::AudioRequest::Kind::PlayMusic);
        EXPECT_EQ(requests.back().file, c.file);
        EXPECT_TRUE(requests.back().loop);
    }
}

TEST_F(AudioTest, MusicSwitchedOffLeavesTheTrackAlone) {
    UserData::getInstance()->setPlayMusic(false);
    audio()->playStageNormalBGM();
    audio()->playCoverBGM();
    EXPECT_EQ(audio()->getCurrentMusicId(), -1);
    EXPECT_EQ(count(eng::AudioRequest::Kind::PlayMusic), 0);
}

TEST_F(AudioTest, AnEffectIsNotRepeatedWithinATenthOfASecond) {
    // Frames of 1/64 s between the two requests; 0.1 s is 6.4 frames.
    struct Case {
        int gapFrames;
        int plays;
    };
    // Six frames are 0.09375 s, still inside the guard; seven are 0.109375 s, just past it. A gap
    // of 0 puts both calls in one frame.
    for (const Case c : {Case{0, 1}, Case{3, 1}, Case{6, 1}, Case{7, 2}, Case{13, 2}}) {
        steps(20);  // whatever came before has expired
        eng::SimpleAudioEngine::getInstance()->clearRequests();
        audio()->playSFX(31);
        steps(c.gapFrames);
        audio()->playSFX(31);
        EXPECT_EQ(count(eng::AudioRequest::Kind::PlayEffect, GameAudioPlayer::getAudioFilename(31)), c.plays)
            << c.gapFrames << " frames apart";
    }
}

TEST_F(AudioTest, DifferentEffectsDoNotBlockEachOther) {
    audio()->playSFX(31);
    audio()->playSFX(25);
    // Dropped because 31 itself was requested at this same moment; playing 25 in between does not
    // lift its guard, so the count stays at 2.
    audio()->playSFX(31);
    EXPECT_EQ(count(eng::AudioRequest::Kind::PlayEffect), 2);
    EXPECT_TRUE(audio()->isPlaying(31));
    EXPECT_TRUE(audio()->isPlaying(25));
}

TEST_F(AudioTest, EffectsSwitchedOffNeitherPlayNorMark) {
    UserData::getInstance()->setPlaySFX(false);
    audio()->playSFX(31);
    EXPECT_FALSE(audio()->isPlaying(31));
    EXPECT_EQ(count(eng::AudioRequest::Kind::PlayEffect), 0);
    UserData::getInstance()->setPlaySFX(true);
    // No frame has passed since the muted call. Had that call marked the effect, the guard would
    // drop this one and the count would be 0.
    audio()->playSFX(31);
    EXPECT_EQ(count(eng::AudioRequest::Kind::PlayEffect), 1);
}

}  // namespace
}  // namespace larder::test
