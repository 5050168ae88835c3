/*
 * Drives the director frame by frame and checks scene switches, screen fitting, timing, drawing
 * and threads. Scenes write their lifecycle callbacks into a log owned by the fixture, and the
 * tests compare that log with the expected order. A scene change is only queued by replaceScene
 * and takes effect in the next step, so tests clear the log between the two. The thread tests at
 * the end use no fixture and reset the director themselves.
 */
#include <thread>

#include "EngineFixture.h"
#include "engine/core/Actions.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Transition.h"

using namespace eng;

namespace {

// A scene that logs its callbacks under a name.
class LogScene : public Scene {
public:
    // The log pointer must be set before the scene is run, because the hooks use it without a null
    // check. Autorelease hands over the reference from new, so a caller that wants to keep the
    // scene must retain it or give it to the director.
    static LogScene* create(std::string name, std::vector<std::string>* log) {
        auto* s = new LogScene();
        s->init();
        s->name_ = std::move(name);
        s->log_ = log;
        s->autorelease();
        return s;
    }
    // The hooks call the base first and log afterwards, so an entry means that the base work for
    // that phase is already done.
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(name_ + ".finish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        log_->push_back(name_ + ".exitStart");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(name_ + ".exit");
    }
    void cleanup() override {
        Scene::cleanup();
        log_->push_back(name_ + ".cleanup");
    }

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

// A custom transition: duration 0, finishes when told.
class ManualTransition : public TransitionScene {
public:
    static ManualTransition* create(Scene* in, std::vector<std::string>* log) {
        auto* t = new ManualTransition();
        if (!t->initWithDuration(0, in)) {
            // Nothing has been autoreleased yet at this point, so a failed init has to free the
            // object directly.
            delete t;
            return nullptr;
        }
        t->log_ = log;
        t->autorelease();
        return t;
    }
    // Logging after the base call makes the incoming scene's enter entry come before the
    // transition's own.
    void onEnter() override {
        TransitionScene::onEnter();
        log_->push_back("T.enter");
    }

private:
    std::vector<std::string>* log_ = nullptr;
};

class DirectorTest : public EngineTest {
protected:
    // Lives in the fixture rather than in a test body, so it still exists when TearDown resets the
    // director and scenes may log their exit.
    std::vector<std::string> log;
};

TEST_F(DirectorTest, ReplaceSwitchesAfterTheFramesSchedulerRun) {
    auto* a = LogScene::create("A", &log);
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), a);
    auto* b = LogScene::create("B", &log);
    director()->replaceScene(b);
    EXPECT_EQ(director()->getRunningScene(), a);
    // Drops what A logged on entering, so that the comparison below covers the switch alone.
    log.clear();
    director()->step(0.1f);
    EXPECT_EQ(director()->getRunningScene(), b);
    // Without a transition the old scene is left and cleaned up completely before the new one
    // enters; the two are never active together.
    EXPECT_EQ(log, (std::vector<std::string>{"A.exitStart", "A.exit", "A.cleanup", "B.enter", "B.finish"}));
}

TEST_F(DirectorTest, CustomTransitionCallbacksComeInTheDocumentedOrder) {
    auto* a = LogScene::create("A", &log);
    director()->runWithScene(a);
    auto* b = LogScene::create("B", &log);
    auto* t = ManualTransition::create(b, &log);
    ASSERT_NE(t, nullptr);
    director()->replaceScene(t);
    log.clear();
    director()->step(0.1f);
    // B has entered while A has not yet exited, so both scenes are live during the transition. B's
    // finish and A's exit are held back until the transition ends.
    EXPECT_EQ(log, (std::vector<std::string>{"A.exitStart", "B.enter", "T.enter"}));
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());  // no input during a transition
    log.clear();
    steps(3, 0.1f);  // a duration-0 base transition waits for finish()
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director()->getRunningScene(), t);
    // Finishing hides the old scene at once, but the change of running scene is left to the next
    // step, which is why the log is compared only after it.
    t->finish();
    EXPECT_FALSE(a->isVisible());
    director()->step(0.1f);
    // A is cleaned up last, after B has been told that the transition is over.
    EXPECT_EQ(log, (std::vector<std::string>{"A.exit", "B.finish", "A.cleanup"}));
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorTest, FadeTransitionSwapsScenesAtHalfTimeAndEndsAfterItsDuration) {
    auto* a = LogScene::create("A", &log);
    director()->runWithScene(a);
    auto* b = LogScene::create("B", &log);
    auto* fade = TransitionFade::create(1.0f, b, Color3B::WHITE);
    // The time of the switch frame does not count towards the fade. The four later steps of 0.25
    // bring it to 0.25, 0.5, 0.75 and 1.0 seconds, and the scenes swap at 0.5.
    director()->replaceScene(fade);
    director()->step(0.25f);  // switch frame: the fade starts
    director()->step(0.25f);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    director()->step(0.25f);  // half way: the incoming scene shows
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    director()->step(0.25f);
    // Three quarters through, B is visible already but the fade is still the running scene.
    EXPECT_EQ(director()->getRunningScene(), fade);
    director()->step(0.25f);  // one second after the switch frame
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(log.back(), "A.cleanup");
}

struct ResolutionCase {
    Size frame;
    Rect viewport;  // where the 720 x 1280 design lands, in pixels
};

class Resolution : public DirectorTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(Resolution, ShowAllFitsTheWholeDesignAndLetterboxes) {
    // The scale is the smaller of the two frame-to-design ratios, and the spare room is split
    // evenly. For 1920 x 1080 that is 1080 / 1280 = 0.84375, so the width is 720 * 0.84375 = 607.5
    // and the left bar is (1920 - 607.5) / 2 = 656.25.
    director()->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
    director()->setFrameSize(GetParam().frame);
    // The visible area stays the full design whatever the frame, since the bars lie outside it.
    EXPECT_EQ(director()->getVisibleSize(), (Size{720, 1280}));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
    Rect vp = director()->getViewportInFrame();
    EXPECT_NEAR(vp.origin.x, GetParam().viewport.origin.x, 1e-3);
    EXPECT_NEAR(vp.origin.y, GetParam().viewport.origin.y, 1e-3);
    EXPECT_NEAR(vp.size.width, GetParam().viewport.size.width, 1e-3);
    EXPECT_NEAR(vp.size.height, GetParam().viewport.size.height, 1e-3);
    // The window's top-left corner of the picture is the design's top-left.
    Vec2 topLeft = director()->convertFrameToDesign(vp.origin);
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    // Frame y grows downwards and design y upwards, so the top edge of the viewport becomes 1280.
    EXPECT_NEAR(topLeft.y, 1280, 1e-3);
    Vec2 back = director()->convertDesignToFrame({360, 640});
    EXPECT_NEAR(back.x, vp.getMidX(), 1e-3);
    EXPECT_NEAR(back.y, vp.getMidY(), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Frames, Resolution,
                         ::testing::Values(ResolutionCase{{720, 1280}, {0, 0, 720, 1280}},
                                           ResolutionCase{{360, 640}, {0, 0, 360, 640}},
                                           ResolutionCase{{1920, 1080}, {656.25f, 0, 607.5f, 1080}},
                                           ResolutionCase{{800, 2000}, {0, 288.8889f, 800, 1422.2222f}}));

TEST_F(DirectorTest, MainLoopFollowsTheClockAndStopsWithTheAnimation) {
    // The clock reads this variable by reference, so the test moves time on by changing it and
    // never sleeps.
    double now = 100;
    director()->setClock([&] { return now; });
    Scene* s = runScene();
    Node* n = Node::create();
    s->addChild(n);
    // At 100 units a second, x is the time the director has passed on, times 100.
    n->runAction(MoveBy::create(1, {100, 0}));
    director()->mainLoop();  // first frame: one animation interval
    now += 0.2;
    director()->mainLoop();
    // The first loop adds 1/60 s, for which no earlier reading exists, and the second adds the
    // real 0.2 s, worth 20 units.
    EXPECT_NEAR(n->getPositionX(), 100.0f / 60 + 20, 1e-3);
    now += 5;  // a stall counts as a quarter second at most
    director()->mainLoop();
    // The stall of 5 s is cut to 0.25 s, so x grows by 25 and not by 500.
    EXPECT_NEAR(n->getPositionX(), 100.0f / 60 + 45, 1e-3);
    director()->stopAnimation();
    now += 10;
    director()->mainLoop();
    EXPECT_NEAR(n->getPositionX(), 100.0f / 60 + 45, 1e-3);
    director()->startAnimation();  // the pause does not count as a frame
    director()->mainLoop();
    // The first loop after a restart counts one interval again, like the very first one, so the 10
    // s spent stopped are lost.
    EXPECT_NEAR(n->getPositionX(), 100.0f / 60 * 2 + 45, 1e-3);
    EXPECT_FALSE(director()->isEnding());
    director()->end();
    EXPECT_TRUE(director()->isEnding());
}

// A frame that is not drawn still runs time and actions; only the
// renderer stays empty, and drawing again picks up the moved node.
TEST_F(DirectorTest, UndrawnFramesRunTimeButDrawNothing) {
    Scene* s = runScene();
    auto* layer = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
    s->addChild(layer);
    layer->runAction(MoveBy::create(1, {100, 0}));
    director()->setSceneDrawn(false);
    // Four steps of 0.125 s are half of the one-second move, hence x = 50 although nothing was
    // drawn.
    for (int i = 0; i < 4; ++i) director()->step(0.125f);
    EXPECT_TRUE(director()->getRenderer()->commands().empty());
    EXPECT_FLOAT_EQ(layer->getPositionX(), 50);
    director()->setSceneDrawn(true);
    director()->step(0.125f);
    const auto& cmds = director()->getRenderer()->commands();
    ASSERT_EQ(cmds.size(), 1u);
    // The fifth step brings the time to 0.625 s, and vertex 0 lies on the layer's left edge, at
    // the node's x of 62.5.
    EXPECT_NEAR(cmds[0].vertices[0].position.x, 62.5f, 1e-3f);
}

TEST_F(DirectorTest, GradientLayersBlendAlongTheirVector) {
    Scene* s = runScene();
    auto* g = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    s->addChild(g);
    // A step of zero seconds still draws a frame, which is enough to fill the renderer.
    director()->step(0);
    const auto& cmds = director()->getRenderer()->commands();
    ASSERT_EQ(cmds.size(), 1u);
    // Default direction is downwards: the top corners have the start colour.
    EXPECT_EQ(cmds[0].vertices[2].color, (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(cmds[0].vertices[0].color, (Color4B{0, 0, 255, 255}));
}

}  // namespace

namespace {

// Two games on two threads: each thread has its own director and the runs
// do not disturb each other.
TEST(DirectorThreads, EachThreadRunsItsOwnDirector) {
    // Captures nothing and reports through pointers, so the two threads share no data; the results
    // are read only after both joins.
    auto run = [](float dx, float* out, eng::Director** seen) {
        eng::Director* d = eng::Director::getInstance();
        *seen = d;
        eng::Scene* s = eng::Scene::create();
        d->runWithScene(s);
        eng::Node* n = eng::Node::create();
        s->addChild(n);
        n->runAction(eng::MoveBy::create(1, {dx, 0}));
        // Four quarters complete the one-second move, so the ends can be compared exactly.
        for (int i = 0; i < 4; ++i) d->step(0.25f);
        *out = n->getPositionX();
        // Each thread drops its own director before it ends.
        eng::Director::reset();
    };
    float a = 0, b = 0;
    eng::Director *da = nullptr, *db = nullptr;
    std::thread ta(run, 10.0f, &a, &da), tb(run, 20.0f, &b, &db);
    ta.join();
    tb.join();
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
    EXPECT_NE(da, db);
}

// Work handed over from another thread reaches the main thread's director,
// not a director of its own.
TEST(DirectorThreads, HandOversFromOtherThreadsReachTheMainDirector) {
    // This test has no fixture, so it clears any director of the thread itself; the next line
    // needs there to be none.
    eng::Director::reset();
    EXPECT_FALSE(eng::Director::performInMainThread([] {}));  // no game runs
    eng::Director* main = eng::Director::getInstance();
    EXPECT_EQ(eng::Director::getMainInstance(), main);
    int ran = 0;
    // The return value says whether a main director was there to take the work, not that the work
    // has run.
    std::thread other([&] { EXPECT_TRUE(eng::Director::performInMainThread([&] { ++ran; })); });
    other.join();
    EXPECT_EQ(ran, 0);
    // Queued work runs inside a step on the main thread. The join came first, so the plain int
    // needs no lock.
    main->step(0);
    EXPECT_EQ(ran, 1);
    eng::Director::reset();
    EXPECT_EQ(eng::Director::getMainInstance(), nullptr);
}

}  // namespace
