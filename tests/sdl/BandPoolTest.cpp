// The band pool covers every row exactly once per run, whatever the number
// of threads and however the rows divide into bands, run after run.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/sdl/BandPool.h"

using eng::BandPool;

TEST(BandPoolTest, EveryRowIsWorkedOnceAndRunReturnsWhenAllAre) {
    struct Case {
        int threads, rows, bandRows;
    } cases[] = {
        {1, 100, 7}, {2, 1280, 64}, {4, 1281, 64}, {6, 63, 64}, {6, 64, 64}, {8, 5, 1}, {3, 2560, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.rows << " rows in " << c.bandRows);
        BandPool pool(c.threads);
        EXPECT_EQ(pool.getThreads(), c.threads);
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(c.rows));
        for (int run = 0; run < 200; ++run) {
            for (auto& s : seen) s.store(0);
            pool.run(c.rows, c.bandRows, [&](int y0, int y1) {
                EXPECT_LE(y1 - y0, c.bandRows);
                for (int y = y0; y < y1; ++y) seen[static_cast<std::size_t>(y)].fetch_add(1);
            });
            // Nothing is still at work once run() is back.
            for (int y = 0; y < c.rows; ++y) ASSERT_EQ(seen[static_cast<std::size_t>(y)].load(), 1) << "row " << y;
        }
    }
}

TEST(BandPoolTest, NoRowsIsNoWork) {
    BandPool pool(4);
    int calls = 0;
    pool.run(0, 64, [&](int, int) { ++calls; });
    EXPECT_EQ(calls, 0);
}
