#include "EngineFixture.h"
#include "engine/core/Scheduler.h"

using eng::Scheduler;

namespace {

// A one-off step scheduled from a per-frame update (as animation listeners
// do to leave their own callback) must not be credited the frame in which it
// was made.
TEST_F(EngineTest, TimersScheduledFromAnUpdateStartCountingNextFrame) {
    struct Case {
        const char* what;
        float delay;
        int scheduledOn;
        int expectedFrame;  // frames of 0.125 s
    };
    const Case cases[] = {
        {"shorter than a frame", 0.01f, 1, 2},
        {"exactly a frame", 0.125f, 3, 4},
        {"two frames", 0.25f, 1, 3},
    };
    for (const Case& c : cases) {
        Scheduler s;
        int target = 0, frame = 0, firedOn = -1;
        s.scheduleUpdate(&target, 0, false, [&](float) {
            if (frame == c.scheduledOn)
                s.schedule([&](float) { firedOn = frame; }, &target, 0, 0, c.delay, false, "once");
        });
        for (frame = 1; frame <= 6; ++frame) s.update(0.125f);
        EXPECT_EQ(firedOn, c.expectedFrame) << c.what;
    }
}

}  // namespace
