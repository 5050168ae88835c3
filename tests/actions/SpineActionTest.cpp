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

TEST(SpineActionCreate, NoSkeletonNoAction) {
    EXPECT_EQ(SpineAction::create(static_cast<FakeSkeleton*>(nullptr), "x", false, true), nullptr);
    EXPECT_EQ(SpineAction::make(nullptr, "x", false, true, 0), nullptr);
}

}  // namespace
