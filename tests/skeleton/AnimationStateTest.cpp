/*
 * Checks track playback on a skeleton: when entries start, loop, complete, end, queue and mix, and
 * what pose results. Player builds a skeleton and an animation state from the same data and turns
 * listener calls into text lines led by a frame number, so a test can compare the log with an
 * expected list. A step advances time, poses the skeleton, recomputes world transforms and then
 * delivers to listeners, in that order. Frames last an eighth of a second unless a test passes
 * another length, so a key's frame is its time multiplied by eight.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>
#include <string>
#include <vector>

#include "SkeletonTestSupport.h"
#include "engine/media/skeleton/AnimationState.h"
#include "engine/media/skeleton/Skeleton.h"

using eng::AnimationState;
using eng::SpineEvent;
using eng::TrackEntry;
using Log = std::vector<std::string>;

namespace {

// Drives a skeleton the way the node does and logs what the listeners see, by frame.
struct Player {
    explicit Player(eng::SkeletonData* data) : skeleton(data), state(data) {
        // The inner lambda keeps the Player's address and reads frame when it fires, so a Player
        // must stay where it was constructed.
        auto note = [this](const char* kind) {
            return [this, kind](TrackEntry* e) {
                log.push_back(fmt::format("{} {} {}", frame, kind, e->getAnimation()->getName()));
            };
        };
        state.setStartListener(note("start"));
        state.setCompleteListener(note("complete"));
        state.setEndListener(note("end"));
        state.setEventListener([this](TrackEntry* e, const SpineEvent& ev) {
            log.push_back(fmt::format("{} event {} {} {} {} {}", frame, e->getAnimation()->getName(), ev.getName(),
                                      ev.getIntValue(), ev.getFloatValue(), ev.getStringValue()));
        });
    }
    // The counter goes up first, so lines logged during a step carry its number and calls made
    // before the first step log as frame 0. deliver comes after the world transforms, so a
    // listener that looks at the skeleton finds the current frame's pose.
    void step(float dt) {
        ++frame;
        state.update(dt);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
        state.deliver();
    }
    // 0.125 is exact in binary, so sums of default steps carry no rounding: eight of them are
    // exactly 1 s, one loop of walk.
    void steps(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) step(dt);
    }
    // The log lines of one frame.
    Log at(int f) const {
        Log out;
        // The trailing space is part of the match: frame 1 looks for "1 " and so skips the lines
        // of frame 16.
        std::string prefix = std::to_string(f) + " ";
        for (const auto& line : log)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    float bodyRotation() { return skeleton.findBone("body")->rotation; }

    eng::Skeleton skeleton;
    AnimationState state;
    Log log;
    int frame = 0;
};

class AnimationStateTest : public skeltest::SkeletonTest {};

TEST_F(AnimationStateTest, LoopingEntryFiresKeyedEventsAndCompletesAtEveryLoopEnd) {
    Player p(hero());
    ASSERT_NE(p.state.setAnimation(0, "walk", true), nullptr);
    p.steps(16);
    EXPECT_EQ(p.log, (Log{
        "0 start walk",
        "1 event walk shijian 7 0.5 hi",     // the key at 0 fires with the first step
        "4 event walk hit 3 1.25 mid",       // key values override the definition's
        "8 event walk shijian 9 0.5 hi",     // the key at the very end, then completion,
        "8 complete walk",
        "8 event walk shijian 7 0.5 hi",     // then the next loop's key at 0
        "12 event walk hit 3 1.25 mid",
        "16 event walk shijian 9 0.5 hi",
        "16 complete walk",
        "16 event walk shijian 7 0.5 hi",
    }));
}

// Ten steps run to 1.25 s, past jump's 0.5 s. Completion comes at frame 4 and no end line follows,
// because the finished entry stays current.
TEST_F(AnimationStateTest, OnceThroughEntryCompletesOnceAndHoldsItsLastPose) {
    Player p(hero());
    p.state.setAnimation(0, "jump", false);
    p.steps(10);
    EXPECT_EQ(p.log, (Log{"0 start jump", "4 complete jump"}));
    ASSERT_NE(p.state.getCurrent(0), nullptr);
    EXPECT_EQ(p.state.getCurrent(0)->getAnimation()->getName(), "jump");
    EXPECT_TRUE(p.state.getCurrent(0)->isComplete());
    EXPECT_FLOAT_EQ(p.state.getCurrent(0)->getAnimationTime(), 0.5f);
    // The set-up y of 20 plus the 50 that jump adds at its last key.
    EXPECT_FLOAT_EQ(p.skeleton.findBone("body")->worldY, 70);
}

TEST_F(AnimationStateTest, QueuedEntriesTakeOverAtTheFrameTheirDelaySays) {
    struct Case {
        const char* what;
        const char* first;
        bool firstLoops;
        float delay;
        int frames;
        Log expected;
    };
    // A queued entry's key at time 0 fires in the frame it takes over, as walk's does in the first
    // and last rows. In the second row walk's key at 1 s still fires before the hand-over, but the
    // key at 0 of a further loop does not.
    const Case cases[] = {
        {"after a once-through entry ends", "jump", false, 0, 4,
         {"0 start jump", "4 complete jump", "4 end jump", "4 start walk", "4 event walk shijian 7 0.5 hi"}},
        {"after the loop in progress", "walk", true, 0, 8,
         {"0 start walk", "1 event walk shijian 7 0.5 hi", "4 event walk hit 3 1.25 mid",
          "8 event walk shijian 9 0.5 hi", "8 complete walk", "8 end walk", "8 start jump"}},
        {"a quarter second after the start", "walk", true, 0.25f, 4,
         {"0 start walk", "1 event walk shijian 7 0.5 hi", "2 end walk", "2 start jump"}},
        {"an eighth before the end", "jump", false, -0.125f, 4,
         {"0 start jump", "3 end jump", "3 start walk", "3 event walk shijian 7 0.5 hi"}},
    };
    for (const Case& c : cases) {
        Player p(hero());
        p.state.setAnimation(0, c.first, c.firstLoops);
        const char* second = std::string(c.first) == "jump" ? "walk" : "jump";
        TrackEntry* queued = p.state.addAnimation(0, second, std::string(second) == "walk", c.delay);
        ASSERT_NE(queued, nullptr) << c.what;
        EXPECT_EQ(p.state.getCurrent(0)->getNext(), queued) << c.what;
        p.steps(c.frames);
        EXPECT_EQ(p.log, c.expected) << c.what;
        EXPECT_EQ(p.state.getCurrent(0)->getAnimation()->getName(), second) << c.what;
    }
}

// On an empty track the entry starts at once, hence the line at frame 0, but the delay holds back
// its time. Waiting two frames puts the key at 0 on frame 2 and the key at 0.5 s on frame 6, where
// the body has turned 45.
TEST_F(AnimationStateTest, DelayedFirstEntryWaitsBeforePosingAndFiring) {
    Player p(hero());
    p.state.addAnimation(0, "walk", true, 0.25f);
    p.steps(6);
    EXPECT_EQ(p.log, (Log{"0 start walk", "2 event walk shijian 7 0.5 hi", "6 event walk hit 3 1.25 mid"}));
    EXPECT_NEAR(p.bodyRotation(), 45, 1e-3);
}

// 1/60 has no exact binary form, so thirty steps may add up to slightly more or less than 0.5 s.
// The key must still fire on frame 30, neither early nor late.
TEST_F(AnimationStateTest, SixtiethsOfASecondReachKeysOnTheirFrame) {
    Player p(hero());
    p.state.setAnimation(0, "walk", true);
    p.steps(60, 1.0f / 60);
    EXPECT_EQ(p.at(30), (Log{"30 event walk hit 3 1.25 mid"}));
    EXPECT_EQ(p.at(29), Log{});
    EXPECT_EQ(p.at(60), (Log{"60 event walk shijian 9 0.5 hi", "60 complete walk", "60 event walk shijian 7 0.5 hi"}));
}

// With the state at 2, four steps cover 4 x 0.125 x 2 = 1 s, a whole loop. With the entry at 0.5,
// the key at 0.5 s takes eight steps and the loop end sixteen.
TEST_F(AnimationStateTest, TimeScalesSpeedTheWholeStateOrOneEntry) {
    {
        Player p(hero());
        p.state.setTimeScale(2);
        p.state.setAnimation(0, "walk", true);
        p.steps(4);
        // Index 1, since the key at the very end of the loop is logged before the completion.
        EXPECT_EQ(p.at(4)[1], "4 complete walk");
    }
    {
        Player p(hero());
        p.state.setAnimation(0, "walk", true)->setTimeScale(0.5f);
        p.steps(16);
        EXPECT_EQ(p.at(8), (Log{"8 event walk hit 3 1.25 mid"}));
        EXPECT_EQ(p.at(16)[1], "16 complete walk");
    }
}

TEST_F(AnimationStateTest, OneLongStepFiresEveryLoopItCrosses) {
    Player p(hero());
    p.state.setAnimation(0, "walk", true);
    p.step(3.0f);
    int completes = 0, hits = 0;
    for (const auto& line : p.log) {
        completes += line == "1 complete walk";
        hits += line.find(" hit ") != std::string::npos;
    }
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(hits, 3);
}

// A NaN, negative or infinite step adds no time, and neither does a normal step under an infinite
// time scale. The two good steps leave 0.25 s, where walk's 90 degrees per second give 22.5.
TEST_F(AnimationStateTest, NonsenseStepsDoNotMoveTime) {
    Player p(hero());
    TrackEntry* walk = p.state.setAnimation(0, "walk", true);
    p.steps(2);
    p.step(std::numeric_limits<float>::quiet_NaN());
    p.step(-1);
    p.step(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(walk->getTrackTime(), 0.25f);
    p.state.setTimeScale(std::numeric_limits<float>::infinity());
    p.step(0.125f);
    EXPECT_FLOAT_EQ(walk->getTrackTime(), 0.25f);
    EXPECT_NEAR(p.bodyRotation(), 22.5f, 1e-3);
}

TEST_F(AnimationStateTest, ListenerMayReplaceTheAnimationThatCompleted) {
    Player p(hero());
    p.state.setCompleteListener([&](TrackEntry* e) {
        p.log.push_back(fmt::format("{} complete {}", p.frame, e->getAnimation()->getName()));
        if (e->getAnimation()->getName() == "jump") p.state.setAnimation(0, "walk", true);
    });
    p.state.setAnimation(0, "jump", false);
    p.steps(5);
    // The swap happens during delivery, after frame 4 was posed, so walk's key at 0 waits for
    // frame 5; an entry taken from the queue fires it in the same frame.
    EXPECT_EQ(p.log, (Log{"0 start jump", "4 complete jump", "4 end jump", "4 start walk",
                          "5 event walk shijian 7 0.5 hi"}));
}

TEST_F(AnimationStateTest, ClearingEndsEntriesAndLeavesThePose) {
    Player p(hero());
    p.state.setAnimation(0, "walk", true);
    p.state.setAnimation(1, "fade", false);
    p.state.addAnimation(1, "jump", false, 5);
    p.steps(4);
    float rotation = p.bodyRotation();
    p.state.clearTrack(0);
    EXPECT_EQ(p.state.getCurrent(0), nullptr);
    EXPECT_EQ(p.log.back(), "4 end walk");
    p.steps(1);
    // Compared exactly: with walk gone nothing poses this rotation, so it must be untouched, not
    // merely close.
    EXPECT_EQ(p.bodyRotation(), rotation);
    p.state.clearTracks();
    EXPECT_EQ(p.state.getCurrent(1), nullptr);
    EXPECT_EQ(p.log.back(), "5 end fade");  // the queued jump never started, so it does not end
    p.steps(1);
    p.state.clearTrack(0);  // empty and out-of-range tracks are no-ops
    p.state.clearTrack(-1);
    p.state.clearTrack(99);
    EXPECT_EQ(p.log.back(), "5 end fade");
}

TEST_F(AnimationStateTest, UnknownAnimationsAndTracksAreRefused) {
    Player p(hero());
    TrackEntry* walk = p.state.setAnimation(0, "walk", true);
    EXPECT_EQ(p.state.setAnimation(0, "nope", true), nullptr);
    EXPECT_EQ(p.state.getCurrent(0), walk);
    EXPECT_EQ(p.state.setAnimation(-1, "walk", true), nullptr);
    // Valid tracks end at kMaxTracks - 1, so the constant itself is the first one refused.
    EXPECT_EQ(p.state.setAnimation(AnimationState::kMaxTracks, "walk", true), nullptr);
    EXPECT_EQ(p.state.addAnimation(0, "nope", true, 0), nullptr);
    EXPECT_EQ(p.state.getCurrent(5), nullptr);
    EXPECT_EQ(p.state.getCurrent(-3), nullptr);
}

TEST_F(AnimationStateTest, TimelinesPoseBonesAndSlotsBetweenKeys) {
    struct Case {
        const char* animation;
        int frames;  // of 1/8 s
        float expected;
        float (*probe)(eng::Skeleton&);
    };
    auto rotation = [](eng::Skeleton& s) { return s.findBone("body")->rotation; };
    auto bodyAlpha = [](eng::Skeleton& s) { return s.findSlot("body")->color.a; };
    auto bodyY = [](eng::Skeleton& s) { return s.findBone("body")->y; };
    auto armScaleY = [](eng::Skeleton& s) { return s.findBone("arm")->scaleY; };
    // walk is linear, so 0.75 s gives 67.5. steps holds 0 until its key at 0.5 s and switches to
    // 45 there. jump at 0.25 s has added 25 to the set-up y of 20.
    const Case cases[] = {
        {"walk", 4, 45, rotation},   {"walk", 6, 67.5f, rotation}, {"steps", 2, 0, rotation},
        {"steps", 3, 0, rotation},   {"steps", 4, 45, rotation},   {"ease", 4, 50, rotation},
        {"fade", 2, 0.5f, bodyAlpha}, {"jump", 2, 45, bodyY},      {"lift", 1, 3, armScaleY},
    };
    for (const Case& c : cases) {
        Player p(hero());
        p.state.setAnimation(0, c.animation, false);
        p.steps(c.frames);
        EXPECT_NEAR(c.probe(p.skeleton), c.expected, 1e-3) << c.animation << " after " << c.frames;
    }
    // The ease curve starts slow and is symmetric about its middle.
    Player p(hero());
    p.state.setAnimation(0, "ease", false);
    // Samples 0.25 s and, four steps later, 0.75 s. Linear motion from 0 to 100 would give 25 at
    // the first; symmetry about 50 makes the two add up to 100.
    p.steps(2);
    float quarter = p.bodyRotation();
    p.steps(4);
    EXPECT_GT(quarter, 0);
    EXPECT_LT(quarter, 25);
    EXPECT_NEAR(quarter + p.bodyRotation(), 100, 0.05);
}

TEST_F(AnimationStateTest, AttachmentKeysSwapAndHideAndTheNextAnimationRestoresThem) {
    Player p(hero());
    p.state.setAnimation(0, "jump", false);
    auto shown = [&] {
        const eng::Attachment* a = p.skeleton.findSlot("arm")->getAttachment();
        return a ? a->getName() : std::string("none");
    };
    p.steps(1);
    EXPECT_EQ(shown(), "tile");
    p.steps(1);
    EXPECT_EQ(shown(), "fist");
    p.steps(1);
    EXPECT_EQ(shown(), "none");
    // What jump keyed and walk does not goes back to the set-up pose.
    p.state.setAnimation(0, "walk", true);
    p.steps(1);
    EXPECT_EQ(shown(), "tile");
    EXPECT_FLOAT_EQ(p.skeleton.findBone("body")->y, 20);
}

TEST_F(AnimationStateTest, HigherTracksPoseOverLowerOnes) {
    Player p(hero());
    p.state.setAnimation(0, "walk", true);
    p.state.setAnimation(1, "steps", false);
    p.steps(4);
    EXPECT_NEAR(p.bodyRotation(), 45, 1e-3);  // steps' key, not walk's 45 by coincidence:
    p.steps(1);
    EXPECT_NEAR(p.bodyRotation(), 45, 1e-3);  // walk would be at 56.25 now
}

TEST_F(AnimationStateTest, MixingCrossfadesFromTheOldAnimation) {
    Player p(hero());
    // The mix lasts two steps and is set before steps starts, whose entry then carries it as its
    // mix duration. While it runs, the entry links to the walk it replaced, which goes on
    // advancing; afterwards the link is null.
    p.state.setMix("walk", "steps", 0.25f);
    p.state.setAnimation(0, "walk", true);
    p.steps(2);
    TrackEntry* steps = p.state.setAnimation(0, "steps", false);
    ASSERT_NE(steps, nullptr);
    EXPECT_FLOAT_EQ(steps->getMixDuration(), 0.25f);
    EXPECT_NE(steps->getMixingFrom(), nullptr);
    p.steps(1);
    // Walk at 0.375 s poses 33.75; steps holds 0; halfway through the mix.
    EXPECT_NEAR(p.bodyRotation(), 16.875f, 1e-3);
    p.steps(1);
    EXPECT_EQ(steps->getMixingFrom(), nullptr);
    EXPECT_NEAR(p.bodyRotation(), 0, 1e-3);
}

}  // namespace
