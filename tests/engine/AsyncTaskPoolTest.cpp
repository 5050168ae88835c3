/*
 * Checks that the pool runs jobs on another thread and hands their callbacks back to the thread
 * that steps the director, in queue order. waitIdle waits for the jobs but not for the callbacks,
 * which a director frame delivers. The last test pins the seeded random source to repeatable
 * values.
 */
#include <atomic>
#include <thread>

#include "EngineFixture.h"
#include "engine/core/AsyncTaskPool.h"
#include "engine/core/RandomSource.h"

namespace {

TEST_F(EngineTest, JobsRunOffTheMainThreadAndTheirCallbacksOnIt) {
    eng::AsyncTaskPool pool;
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> progress{0};
    std::thread::id jobThread, doneThread;
    std::vector<int> order;
    pool.enqueue(
        [&] {
            jobThread = std::this_thread::get_id();
            for (int i = 0; i < 100; ++i) progress.store(i + 1);
        },
        [&] {
            doneThread = std::this_thread::get_id();
            order.push_back(1);
        });
    pool.enqueue([] {}, [&] { order.push_back(2); });
    pool.waitIdle();
    EXPECT_EQ(progress.load(), 100);
    EXPECT_NE(jobThread, mainId);
    EXPECT_TRUE(order.empty());  // nothing comes back until a frame runs
    director()->step(0);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(doneThread, mainId);
}

TEST_F(EngineTest, ThePoolFinishesQueuedJobsBeforeItStops) {
    std::atomic<int> ran{0};
    {
        // The inner scope ends before the count is read, so the pool's destructor has to work off
        // the queue. The counter sits outside because jobs still increment it during that
        // destruction.
        eng::AsyncTaskPool pool;
        for (int i = 0; i < 20; ++i) pool.enqueue([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 20);
}

TEST(RandomSource, SeededDrawsRepeatAndStayInRange) {
    eng::RandomSource a(99), b(99);
    for (int i = 0; i < 1000; ++i) {
        const int v = a.randomInt(-3, 3);
        ASSERT_EQ(v, b.randomInt(-3, 3));
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        const float f = a.random01();
        ASSERT_EQ(f, b.random01());
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    EXPECT_EQ(a.randomInt(5, 5), 5);
    // Reversed bounds give the first argument back, not a value between 1 and 5.
    EXPECT_EQ(a.randomInt(5, 1), 5);
    // The first value of a seed is fixed across standard libraries.
    eng::RandomSource c(5489u);
    EXPECT_EQ(c.next(), 3499211612u);
}

}  // namespace
