// Pooled particle emitters and skeletons: what their last use leaves behind
// is cleared when they come back and go out again.
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/skeleton/SkeletonJson.h"
#include "util/NodeFreeList.h"
#include "util/NodeFreeListDP.h"

using larder::NodeFreeList;
using larder::NodeFreeListDP;

namespace {

// Uses a particle emitter or a skeleton once, returns it to its pool, takes it out again and
// checks that nothing of the first use is left. Pools of one node make sure that the second taker
// gets the same object. Both the pool that keeps its nodes as children and the one that lends them
// out are covered. The two factory functions build their media from settings or text in memory, so
// no asset files are needed.
constexpr float kDt = 0.25f;

// One bone turning by 90 degrees in half a second.
constexpr const char* kSpinJson = R"({
  "skeleton": { "spine": "4.1" },
  "bones": [ { "name": "root" } ],
  "animations": {
    "spin": { "bones": { "root": { "rotate": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 90 } ] } } }
  }
})";

// The data has only a bone and no attachments, so the reader gets no loader for them. A failed
// read is recorded with EXPECT, because ASSERT cannot be used in a function that returns a value;
// the caller then gets null.
eng::SkeletonAnimation* makeSkeleton() {
    eng::SkeletonJson reader(nullptr);
    eng::SkeletonData* data = reader.readSkeletonData(kSpinJson);
    EXPECT_NE(data, nullptr) << reader.getError();
    return data ? eng::SkeletonAnimation::createWithData(data) : nullptr;
}

eng::ParticleSystemQuad* makeFountain() {
    eng::ParticleSettings s;
    // Room for exactly the steady state: 20 particles a second living 2 seconds each make 40.
    s.maxParticles = 40;
    s.emissionRate = 20;
    s.life = 2;
    return eng::ParticleSystemQuad::createWithSettings(s);
}

class PooledMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { eng::Director::reset(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kDt);
    }
    eng::Scene* scene = nullptr;
};

TEST_F(PooledMediaTest, ReturnedEmitterStopsAndStartsAfreshWhenReused) {
    auto* pool = NodeFreeList<eng::ParticleSystemQuad>::create(makeFountain, 1);
    scene->addChild(pool);
    auto* ps = pool->getNode();
    ASSERT_NE(ps, nullptr);
    step(4);
    // One second has passed, half a particle's life. Without this check, the zero after reuse
    // could pass for an emitter that never emitted.
    ASSERT_GT(ps->getParticleCount(), 0);
    pool->recycle(ps);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(pool->getNode(), ps);
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0);  // from the beginning, no leftovers
}

TEST_F(PooledMediaTest, DetachedEmitterStopsEmitting) {
    auto* pool = NodeFreeListDP<eng::ParticleSystemQuad>::create(makeFountain, 1);
    scene->addChild(pool);
    auto* ps = pool->attachNode(scene);
    step(2);
    pool->detachNode(ps);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(pool->attachNode(scene), ps);
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0);
}

TEST_F(PooledMediaTest, ReusedSkeletonIsInSetupPoseAtNormalSpeedWithoutOldListeners) {
    for (bool lending : {false, true}) {
        SCOPED_TRACE(lending ? "lending pool" : "own pool");
        NodeFreeList<eng::SkeletonAnimation>* own = nullptr;
        NodeFreeListDP<eng::SkeletonAnimation>* lender = nullptr;
        if (lending) {
            lender = NodeFreeListDP<eng::SkeletonAnimation>::create(makeSkeleton, 1);
            scene->addChild(lender);
        } else {
            own = NodeFreeList<eng::SkeletonAnimation>::create(makeSkeleton, 1);
            scene->addChild(own);
        }
        // These two hide which kind of pool is in use, so both go through the same steps below.
        auto take = [&] { return lending ? lender->attachNode(scene) : own->getNode(); };
        auto give = [&](eng::SkeletonAnimation* s) { lending ? lender->detachNode(s) : own->recycle(s); };

        eng::SkeletonAnimation* s = take();
        ASSERT_NE(s, nullptr);
        int oldCalls = 0;
        s->setCompleteListener([&oldCalls](eng::TrackEntry*) { ++oldCalls; });
        s->setEventListener([&oldCalls](eng::TrackEntry*, const eng::SpineEvent&) { ++oldCalls; });
        // At triple speed one step covers 0.75 seconds, past the end of the half-second animation,
        // so the bone has turned and the completion listener has had cause to fire.
        s->setTimeScale(3);
        s->setAnimation(0, "spin", false);
        step();
        ASSERT_NE(s->findBone("root")->rotation, 0);
        give(s);
        oldCalls = 0;  // what the first use heard is its own business
        ASSERT_EQ(take(), s);
        EXPECT_FLOAT_EQ(s->findBone("root")->rotation, 0);
        EXPECT_FLOAT_EQ(s->getTimeScale(), 1);
        s->setAnimation(0, "spin", true);
        // At normal speed this is one second, two full loops, so a completion listener left from
        // the first use would be called.
        step(4);
        EXPECT_EQ(oldCalls, 0);
    }
}

}  // namespace
