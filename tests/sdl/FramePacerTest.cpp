// The window's frame pacing, on a clock the test owns: sleeps to a steady
// 60-a-second tick, makes up for sleeps that end early, does not rush after
// a stall, and is used only where the display does not pace the game itself.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/sdl/FramePacer.h"

using eng::FramePacer;

TEST(FramePacer, SleepsToEachTickCountedFromTheStart) {
    constexpr double kPeriod = 0.016;
    struct Step {
        double frameEnds;  // the clock when a frame has been drawn and shown
        double wait;       // what the pacer asks for
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"quick frames wait out the rest of the tick", {{0.004, 0.012}, {0.020, 0.012}, {0.036, 0.012}}},
        {"a sleep cut short is made up at the next tick", {{0.004, 0.012}, {0.019, 0.013}, {0.036, 0.012}}},
        {"a sleep that ran long is taken off the next", {{0.004, 0.012}, {0.022, 0.010}}},
        {"a slow frame goes straight on, and the next catches up", {{0.020, 0}, {0.030, 0.002}}},
        {"after a stall the count starts again from now", {{0.100, 0}, {0.104, 0.012}, {0.120, 0.012}}},
        {"frames slower than the rate never wait", {{0.020, 0}, {0.040, 0}, {0.060, 0}}},
    };
    for (const Case& c : cases) {
        FramePacer pacer(kPeriod, 0.0);
        for (const Step& s : c.steps) EXPECT_NEAR(pacer.afterFrame(s.frameEnds), s.wait, 1e-9) << c.what << " at " << s.frameEnds;
    }
}

TEST(FramePacer, BadClockOrPeriodNeverAsksForASleep) {
    FramePacer zero(0, 0);
    EXPECT_EQ(zero.afterFrame(1), 0);
    FramePacer pacer(0.016, 0);
    EXPECT_EQ(pacer.afterFrame(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_NEAR(pacer.afterFrame(0.004), 0.012, 1e-9);  // and it goes on as before
}

TEST(FramePacer, IsUsedWhereTheDisplayDoesNotPaceTheGame) {
    constexpr double k60 = 1.0 / 60;
    struct Case {
        bool vsync;
        int refreshHz;
        bool paced;
    } cases[] = {
        {false, 60, true},   // no vsync: the pacer keeps the rate
        {false, 0, true},
        {true, 60, false},   // vsync at the game's rate is enough
        {true, 59, false},   // 59.94 Hz screens report 59
        {true, 61, false},
        {true, 0, false},    // rate unknown: vsync trusted
        {true, 75, true},    // faster screens would run the game faster
        {true, 120, true},
        {true, 144, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePacer::needed(c.vsync, c.refreshHz, k60), c.paced) << c.vsync << " " << c.refreshHz;
}
