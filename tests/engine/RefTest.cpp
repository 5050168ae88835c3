/*
 * Counts live instances of a small subclass to check who owns an engine object: the autorelease
 * pool holds the one reference createAndInit leaves, so clearing the pool destroys whatever nobody
 * else retained. Each test ends with no probe alive, and the next one's counts rely on that.
 */
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Ref.h"

namespace {
struct Probe : eng::Ref {
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    bool init(bool ok) { return ok; }
};
int Probe::alive = 0;
}  // namespace

TEST(Ref, AutoreleasedObjectLivesUntilPoolDrainsUnlessRetained) {
    auto& pool = eng::AutoreleasePool::current();
    Probe* kept = eng::createAndInit<Probe>(true);
    Probe* dropped = eng::createAndInit<Probe>(true);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    kept->retain();
    EXPECT_EQ(Probe::alive, 2);
    pool.clear();
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Ref, FailedInitYieldsNoObject) {
    EXPECT_EQ(eng::createAndInit<Probe>(false), nullptr);
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Ref, RefPtrHoldsOneReference) {
    Probe* p = eng::createAndInit<Probe>(true);
    {
        eng::RefPtr<Probe> a(p);
        eng::RefPtr<Probe> b = a;
        // One reference from the pool plus one each from a and b.
        EXPECT_EQ(p->getReferenceCount(), 3u);
        eng::AutoreleasePool::current().clear();
        EXPECT_EQ(p->getReferenceCount(), 2u);
    }
    EXPECT_EQ(Probe::alive, 0);
}
