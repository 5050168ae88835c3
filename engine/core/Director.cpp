/*
 * Runs one game per thread: keeps that thread's director, advances it frame by frame and maps the
 * design area onto the window. A frame goes from mainLoop, which turns clock readings into a
 * bounded dt, to step, which updates the scheduler, applies a queued scene switch, draws and
 * drains the pool. Scene changes pass through nextScene_, which holds a reference until
 * setNextScene moves it to runningScene_. The size setters feed updateScale, and the coordinate
 * conversions work from the scales and window size it leaves behind.
 */
#include "engine/core/Director.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>

#include "engine/core/ActionManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transition.h"

namespace eng {

namespace {
// The director of the thread that made the first one: the game's main thread,
// which other threads hand their work to.
std::atomic<Director*> mainDirector{nullptr};

// The instance stays reachable while it shuts down: node destructors that
// run then still find the scheduler and the action manager.
struct Holder {
    Director* director = nullptr;
    ~Holder() { destroy(); }
    void destroy() {
        if (!director) return;
        director->purge();
        // A failed exchange overwrites its first argument, hence the copy. For a director that is
        // not the main one the exchange fails and mainDirector stays as it is.
        Director* self = director;
        mainDirector.compare_exchange_strong(self, nullptr);
        delete director;
        director = nullptr;
    }
};
// One director per thread: tools run independent games side by side, each
// on its own thread with its own scene, scheduler and clock.
Holder& holder() {
    // Destroyed when its thread ends, which purges and deletes that thread's director.
    thread_local Holder h;
    return h;
}
// Kept in double: at 100000 seconds neighbouring floats lie about 0.008 s apart, half a frame at
// 60 Hz.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Director* Director::getInstance() {
    Holder& h = holder();
    if (!h.director) {
        h.director = new Director();
        // The exchange succeeds only while no main director is registered, so a director made
        // later on another thread leaves the first in place.
        Director* none = nullptr;
        mainDirector.compare_exchange_strong(none, h.director);
    }
    return h.director;
}

Director* Director::getMainInstance() { return mainDirector.load(); }

bool Director::performInMainThread(std::function<void()> fn) {
    Director* d = mainDirector.load();
    if (!d) return false;
    d->getScheduler()->performFunctionInMainThread(std::move(fn));
    return true;
}

Director* Director::peekInstance() { return holder().director; }

void Director::reset() {
    // Objects that only the pool keeps go while the director is still whole; purge drains the pool
    // again for what the scenes let go.
    AutoreleasePool::current().clear();
    holder().destroy();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      renderer_(std::make_unique<Renderer>()),
      random_(std::make_unique<RandomSource>()),
      clock_(steadySeconds) {
    // Actions advance before every other per-frame update.
    scheduler_->scheduleUpdate(actionManager_.get(), INT_MIN, false,
                               [this](float dt) { actionManager_->update(dt); });
}

// Defined here because unique_ptr needs the complete service types to delete them, and the header
// only forward-declares them.
Director::~Director() = default;

void Director::purge() {
    // Scenes go first, while the services their nodes talk to still exist.
    Scene* running = runningScene_;
    Scene* next = nextScene_;
    // Cleared before the callbacks, so code in onExit or a node destructor gets null from
    // getRunningScene, not a scene that is being torn down.
    runningScene_ = nextScene_ = nullptr;
    if (running) {
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
        running->release();
    }
    if (next) next->release();
    AutoreleasePool::current().clear();
    scheduler_->unscheduleUpdate(actionManager_.get());
}

// Starts the first scene at once instead of in the next step. With a scene already running it does
// nothing.
void Director::runWithScene(Scene* scene) {
    if (!scene || runningScene_) return;
    replaceScene(scene);
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene || scene == nextScene_) return;
    if (!runningScene_) {
        scene->retain();
        if (nextScene_) nextScene_->release();
        nextScene_ = scene;
        return;
    }
    // Retained before the queued scene is torn down, in case that one holds the last other
    // reference to this scene.
    scene->retain();
    if (nextScene_) {
        // A scene replaced before it ever ran is dropped.
        if (nextScene_->isRunning()) {
            nextScene_->onExitTransitionDidStart();
            nextScene_->onExit();
        }
        nextScene_->cleanup();
        nextScene_->release();
    }
    nextScene_ = scene;
}

void Director::setNextScene() {
    Scene* next = nextScene_;
    if (!next) return;
    // Emptied first, so a replaceScene called from the callbacks below queues a new switch for a
    // later step.
    nextScene_ = nullptr;
    const bool runningIsTransition = dynamic_cast<TransitionScene*>(runningScene_) != nullptr;
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    Scene* old = runningScene_;
    // A transition takes over the old scene's exit itself.
    if (!nextIsTransition && old) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (sendCleanupToScene_) old->cleanup();
    }
    runningScene_ = next;  // the reference taken in replaceScene moves here
    // Released after runningScene_ has moved on, so destructors that ask for the running scene get
    // the new one.
    if (old) old->release();
    // A scene that follows a transition gets no enter callbacks here.
    if (!runningIsTransition) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::step(float dt) {
    // Set before the scheduler runs, so updates that call getDeltaTime see this frame's value,
    // while the totals still exclude this frame.
    lastDt_ = dt;
    scheduler_->update(dt);
    // The switch sits between update and drawing, so the new scene is drawn in the same frame.
    if (nextScene_) setNextScene();
    renderer_->clear();
    if (runningScene_ && sceneDrawn_) runningScene_->visit(*renderer_, AffineTransform::IDENTITY);
    ++totalFrames_;
    totalTime_ += dt;
    AutoreleasePool::current().clear();
}

void Director::setClock(std::function<double()> clock) {
    clock_ = clock ? std::move(clock) : std::function<double()>(steadySeconds);
    // Readings of two clocks cannot be compared; -1 makes the next frame last animationInterval_
    // instead.
    lastClock_ = -1;
}

void Director::startAnimation() {
    animating_ = true;
    lastClock_ = -1;  // the pause does not count as one long frame
}

void Director::mainLoop() {
    if (!animating_) {
        AutoreleasePool::current().clear();
        return;
    }
    const double now = clock_();
    float dt = lastClock_ < 0 ? animationInterval_ : static_cast<float>(now - lastClock_);
    // Stored before the clamp, so the time cut off is dropped for good: after a 3 s stall this
    // frame gets 0.25 s and the next one counts from now.
    lastClock_ = now;
    // A stall (debugger, suspended window) must not jump the game forward.
    dt = std::clamp(dt, 0.0f, 0.25f);
    step(dt);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = {width, height};
    policy_ = policy;
    updateScale();
}

void Director::setFrameSize(const Size& pixels) {
    frameSize_ = pixels;
    updateScale();
}

// With a 720x1280 design in a 1080x2400 frame, sx is 1.5 and sy 1.875. ShowAll takes 1.5 for both,
// NoBorder 1.875. FixedWidth takes 1.5 and makes winSize_ 720x1600; FixedHeight takes 1.875 and
// makes it 576x1280.
void Director::updateScale() {
    // Starts from the design size each time, so an earlier policy's adapted width or height does
    // not carry over.
    winSize_ = designSize_;
    if (frameSize_.width <= 0 || frameSize_.height <= 0 || designSize_.width <= 0 || designSize_.height <= 0) {
        scaleX_ = scaleY_ = 1;
        return;
    }
    float sx = frameSize_.width / designSize_.width;
    float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::ShowAll: sx = sy = std::min(sx, sy); break;
        case ResolutionPolicy::NoBorder: sx = sy = std::max(sx, sy); break;
        case ResolutionPolicy::ExactFit: break;
        case ResolutionPolicy::FixedWidth:
            sy = sx;
            winSize_.height = frameSize_.height / sx;
            break;
        case ResolutionPolicy::FixedHeight:
            sx = sy;
            winSize_.width = frameSize_.width / sy;
            break;
    }
    scaleX_ = sx;
    scaleY_ = sy;
}

// NoBorder lets the design area run past the frame: 1080x2400 pixels at scale 1.875 show 576x1280
// of a 720x1280 design, and getVisibleOrigin then gives (72, 0).
Size Director::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder)
        return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
    return winSize_;
}

Vec2 Director::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        Size v = getVisibleSize();
        return {(winSize_.width - v.width) / 2, (winSize_.height - v.height) / 2};
    }
    return Vec2::ZERO;
}

// Centres the scaled area. The origin is positive where bars remain (ShowAll above: y 240) and
// negative where the area is cropped (NoBorder: x -135).
Rect Director::getViewportInFrame() const {
    const float w = winSize_.width * scaleX_, h = winSize_.height * scaleY_;
    return {(frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h};
}

// Subtracts the viewport origin, undoes the scale and flips y. With ShowAll at 1.5 and a viewport
// starting at (0, 240), pixel (540, 1200) becomes (360, 640).
Vec2 Director::convertFrameToDesign(const Vec2& pixel) const {
    Rect vp = getViewportInFrame();
    return {(pixel.x - vp.origin.x) / scaleX_, winSize_.height - (pixel.y - vp.origin.y) / scaleY_};
}

Vec2 Director::convertDesignToFrame(const Vec2& point) const {
    Rect vp = getViewportInFrame();
    return {vp.origin.x + point.x * scaleX_, vp.origin.y + (winSize_.height - point.y) * scaleY_};
}

}  // namespace eng
