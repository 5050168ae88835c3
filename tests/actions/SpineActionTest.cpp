// Skeletal animations in lists, on a stand-in skeleton node with the same
// calls as the engine's.
#include <gmock/gmock.h>

#include "ActionTestSupport.h"
#include "actions/FunctionAction.h"
#include "actions/SpawnAction.h"
#include "actions/SpineAction.h"

using namespace larder;
using actions_test::ActionListFixture;
using ::testing::ElementsAre;

namespace {

class FakeSkeleton : public eng::Node {
public:
    struct Animation {
        std::string name;
        const std::string& getName() const { return name; }
    };
    struct TrackEntry {
        Animation animation;
        const Animation* getAnimation() const { return &animation; }
    };
    using Listener = std::function<void(TrackEntry*)>;

    static FakeSkeleton* create() { return eng::createAndInit<FakeSkeleton>(); }
    void setToSetupPose() { calls.push_back("pose"); }
    void setVisible(bool v) override {
        calls.push_back(v ? "show" : "hide");
        eng::Node::setVisible(v);
    }
    TrackEntry* setAnimation(int track, const std::string& name, bool loop) {
        calls.push_back("play " + std::to_string(track) + " " + name + (loop ? " loop" : ""));
        entry.animation.name = name;
        return &entry;
    }
    void setCompleteListener(Listener l) {
        calls.push_back(l ? "listen" : "unlisten");
        listener = std::move(l);
    }
    void complete(const std::string& name) {
        TrackEntry e{{name}};
        if (listener) listener(&e);
    }

    std::vector<std::string> calls;
    Listener listener;
    TrackEntry entry;
};

class SpineTest : public ActionListFixture {
protected:
    void SetUp() override {
        ActionListFixture::SetUp();
        skeleton = FakeSkeleton::create();
        skeleton->setVisible(false);
        skeleton->calls.clear();
        scene->addChild(skeleton);
    }
    FakeSkeleton* skeleton = nullptr;
};

TEST_F(SpineTest, StartsFromSetupPoseVisibleAndEndsOnItsOwnName) {
    auto* spine = SpineAction::create(skeleton, "hit", true, true, 2);
    spine->onStartCallback = noter("start");
    spine->onEndCallback = noter("end");
    *list << spine << FunctionAction::create(noter("after"));
    step();
    EXPECT_THAT(skeleton->calls, ElementsAre("pose", "show", "play 2 hit loop", "listen"));
    EXPECT_TRUE(skeleton->isVisible());
    skeleton->complete("hi");       // not this name
    skeleton->complete("hit_end");  // nor this
    step(2);
    EXPECT_THAT(log, ElementsAre("1:start"));
    skeleton->complete("hit");  // the first loop ends the action
    step();
    EXPECT_THAT(log, ElementsAre("1:start", "4:end", "4:after"));
}

TEST_F(SpineTest, NameThatNeverCompletesNeverEnds) {
    *list << SpineAction::create(skeleton, "idle", false, true);
    step();
    for (const char* other : {"walk", "Idle", "idle2", ""}) skeleton->complete(other);
    step(5);
    EXPECT_EQ(list->getActionCount(), 1u);
}

TEST_F(SpineTest, GoingAwayLeavesNoListenerBehindAndDropsTheSkeleton) {
    eng::AutoreleasePool::current().clear();
    const unsigned before = skeleton->getReferenceCount();
    auto* spine = SpineAction::create(skeleton, "hit", false, true);
    EXPECT_EQ(skeleton->getReferenceCount(), before + 1);
    *list << spine;
    step();
    ASSERT_TRUE(skeleton->listener);
    list->removeAction(spine);
    EXPECT_FALSE(skeleton->listener);
    EXPECT_EQ(skeleton->getReferenceCount(), before);
    skeleton->complete("hit");  // nothing left to call
}

TEST_F(SpineTest, FinishedActionKeepsItsHandsOffALaterActionsListener) {
    auto* first = SpineAction::create(skeleton, "in", false, true);
    first->retain();  // outlives its turn, as inside a spawn or a user's hold
    auto* second = SpineAction::create(skeleton, "idle", false, true);
    second->onEndCallback = noter("idle done");
    *list << first << second;
    step();
    skeleton->complete("in");
    step();  // the second installs its listener
    first->release();
    skeleton->complete("idle");
    step();
    EXPECT_THAT(log, ElementsAre("3:idle done"));
}

TEST_F(SpineTest, SpawnedSpinesOnTwoSkeletonsEndEachOnItsOwnEvent) {
    auto* other = FakeSkeleton::create();
    scene->addChild(other);
    auto* spawn = SpawnAction::create();
    for (auto [s, name] : {std::pair{skeleton, "a"}, {other, "b"}}) {
        ActionBase* spine = SpineAction::create(s, name, false, false);
        spine->onEndCallback = noter(name);
        spine->retain();
        spawn->actions.push_back(spine);
    }
    spawn->onEndCallback = noter("spawn");
    *list << spawn;
    step();
    other->complete("b");
    step();
    skeleton->complete("a");
    step();
    EXPECT_THAT(log, ElementsAre("2:b", "3:a", "3:spawn"));
}

TEST_F(SpineTest, FinishedActionHeldElsewhereLeavesALaterListenerAlone) {
    auto* spine = SpineAction::create(skeleton, "in", false, true);
    spine->retain();
    *list << spine;
    step();
    skeleton->complete("in");
    step();
    ASSERT_TRUE(list->isEmpty());
    int heard = 0;
    skeleton->setCompleteListener([&heard](FakeSkeleton::TrackEntry*) { ++heard; });  // the next user's own
    spine->release();
    skeleton->complete("x");
    EXPECT_EQ(heard, 1);
}

TEST(SpineActionCreate, NoSkeletonNoAction) {
    EXPECT_EQ(SpineAction::create(static_cast<FakeSkeleton*>(nullptr), "x", false, true), nullptr);
    EXPECT_EQ(SpineAction::make(nullptr, "x", false, true, 0), nullptr);
}

}  // namespace

// The same on the engine's skeleton node, with a real animation's timing.
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/skeleton/SkeletonJson.h"

namespace {

// The root turning by 90 degrees in half a second; a second animation of a
// similar name that takes a quarter. The arm is never animated.
constexpr const char* kSkeletonJson = R"({
  "skeleton": { "spine": "4.1" },
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "rotation": 5 } ],
  "animations": {
    "spin":     { "bones": { "root": { "rotate": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 90 } ] } } },
    "spin_end": { "bones": { "root": { "rotate": [ { "time": 0, "value": 0 }, { "time": 0.25, "value": 10 } ] } } }
  }
})";

class EngineSpineTest : public ActionListFixture {
protected:
    void SetUp() override {
        ActionListFixture::SetUp();
        eng::SkeletonJson reader(nullptr);
        eng::SkeletonData* data = reader.readSkeletonData(kSkeletonJson);
        ASSERT_NE(data, nullptr) << reader.getError();
        skeleton = eng::SkeletonAnimation::createWithData(data);
        skeleton->setVisible(false);
        scene->addChild(skeleton);
    }
    eng::SkeletonAnimation* skeleton = nullptr;
};

TEST_F(EngineSpineTest, EndsInTheFrameAfterItsAnimationCompletes) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        log.clear();
        skeleton->findBone("arm")->rotation = 45;  // a pose left by earlier play
        const int start = frame();
        auto* spine = SpineAction::create(skeleton, "spin", loop, true, 0);
        spine->onEndCallback = noter("end");
        *list << spine;
        step();
        EXPECT_TRUE(skeleton->isVisible());
        EXPECT_NEAR(skeleton->findBone("arm")->rotation, 5, 1e-4);  // back in the setup pose
        step(4);
        // The skeleton entered the scene after the list, so it updates after
        // it: set in frame `start` and played 0.25 s in that frame, "spin"
        // completes in start + 1 and the list sees it in start + 2.
        EXPECT_EQ(log, std::vector<std::string>{std::to_string(start + 2) + ":end"});
        EXPECT_TRUE(list->isEmpty());
    }
}

TEST_F(EngineSpineTest, OtherAnimationCompletingDoesNotEndIt) {
    skeleton->setAnimation(1, "spin_end", true);  // completes every quarter second
    *list << SpineAction::create(skeleton, "spin", false, true, 0);
    step(2);  // "spin_end" has completed twice, "spin" once, after the list's walk
    EXPECT_FALSE(list->isEmpty());
    step();
    EXPECT_TRUE(list->isEmpty());
}

}  // namespace
