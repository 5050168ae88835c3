/*
 * Runs the same demo several times and compares the runs by one hash per frame. Equal seed and
 * taps must give equal hashes, and a change in either must show. The director is reset between
 * runs so that no run inherits state from the one before.
 */
#include "EngineFixture.h"
#include "host/desktop/EngineDemo.h"

namespace {

// Each entry holds a frame index and a point; the last, at (5, 5), is the one that goes unclaimed.
const std::vector<larder::DemoTap> kTaps{{30, {360, 600}}, {31, {360, 600}}, {90, {100, 330}}, {95, {5, 5}}};

TEST_F(EngineTest, SameSeedAndInputsGiveTheSameFramesTwice) {
    const larder::DemoRun first = larder::runEngineDemo(7, 240, kTaps);
    eng::Director::reset();
    const larder::DemoRun second = larder::runEngineDemo(7, 240, kTaps);
    ASSERT_EQ(first.frameHashes.size(), 240u);
    EXPECT_EQ(first.frameHashes, second.frameHashes);
    EXPECT_EQ(first.tapsClaimed, 3u);  // the tap below the board is refused
    // Frames differ from each other while things move.
    EXPECT_NE(first.frameHashes[10], first.frameHashes[20]);
}

TEST_F(EngineTest, ADifferentSeedOrTapChangesTheFrames) {
    const larder::DemoRun base = larder::runEngineDemo(7, 120, kTaps);
    eng::Director::reset();
    const larder::DemoRun otherSeed = larder::runEngineDemo(8, 120, kTaps);
    eng::Director::reset();
    const larder::DemoRun otherTaps = larder::runEngineDemo(7, 120, {{30, {600, 900}}});
    EXPECT_NE(base.frameHashes.back(), otherSeed.frameHashes.back());
    // Both runs get their first tap at frame 30, so index 29 is the last hash before their inputs
    // part.
    EXPECT_EQ(base.frameHashes[29], otherTaps.frameHashes[29]);  // same until the taps differ
    EXPECT_NE(base.frameHashes[40], otherTaps.frameHashes[40]);
}

}  // namespace
