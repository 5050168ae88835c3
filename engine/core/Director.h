#pragma once
// The director owns the frame: it runs the scheduler (and through it the
// actions), switches scenes, visits the running scene into the renderer and
// drains the autorelease pool. Headless runs call step(dt) with a fixed dt;
// a backend calls mainLoop(), which reads the injected clock.
#include <functional>
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class RandomSource;

enum class ResolutionPolicy { ShowAll, NoBorder, ExactFit, FixedWidth, FixedHeight };

// Each thread that runs a game has its own director (the main thread in the
// game; worker threads of tools that play several games at once).
class Director {
public:
    static Director* getInstance();
    // The instance if one exists (for destructors that run at exit).
    static Director* peekInstance();
    // The director of the game's main thread (the first thread that made one),
    // for other threads that hand work over through its scheduler's
    // performFunctionInMainThread; null when there is none.
    static Director* getMainInstance();
    // Queues work for the main thread's next frame, from any thread; false
    // (and nothing queued) when no game runs.
    static bool performInMainThread(std::function<void()> fn);
    // Ends the running scene and drops every engine service; the next
    // getInstance() starts afresh. Tests use it between cases.
    static void reset();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    Renderer* getRenderer() const { return renderer_.get(); }
    RandomSource* getRandom() const { return random_.get(); }

    // --- scenes -----------------------------------------------------------
    void runWithScene(Scene* scene);
    // The switch happens in the next step, after that frame's scheduler run.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }
    // When false, a replaced scene is not cleaned up (transitions use it).
    void setSendCleanupToScene(bool v) { sendCleanupToScene_ = v; }
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }

    // --- frames -----------------------------------------------------------
    // One frame of dt seconds: scheduler and actions, scene switch, drawing,
    // autorelease pool.
    void step(float dt);
    // Whether step() visits the running scene to fill the renderer (on by
    // default). A headless game that nobody looks at turns it off: time,
    // actions and animations run the same, only the drawing is skipped.
    void setSceneDrawn(bool on) { sceneDrawn_ = on; }
    bool isSceneDrawn() const { return sceneDrawn_; }
    // One frame timed by the clock; does nothing while the animation is stopped.
    void mainLoop();
    // Seconds from any fixed point; the default is the steady system clock.
    void setClock(std::function<double()> clock);
    void stopAnimation() { animating_ = false; }
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // Asks the host's main loop to end.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float getAnimationInterval() const { return animationInterval_; }
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    double getTotalTime() const { return totalTime_; }
    float getDeltaTime() const { return lastDt_; }

    // --- screen -----------------------------------------------------------
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The window's size in pixels.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    // The design size (after the policy: fixed width or height adapt it).
    const Size& getWinSize() const { return winSize_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Where the design area lands in the window, in pixels (y down).
    Rect getViewportInFrame() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Window pixel (y down) to design point (y up), and back.
    Vec2 convertFrameToDesign(const Vec2& pixel) const;
    Vec2 convertDesignToFrame(const Vec2& point) const;

    ~Director();
    // Ends and releases the scenes and drains the pool; reset() calls it.
    void purge();

private:
    Director();
    void setNextScene();
    void updateScale();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RandomSource> random_;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    bool sendCleanupToScene_ = true;

    std::function<double()> clock_;
    double lastClock_ = -1;
    bool animating_ = true;
    bool sceneDrawn_ = true;
    bool ending_ = false;
    float animationInterval_ = 1.0f / 60;
    std::uint64_t totalFrames_ = 0;
    double totalTime_ = 0;
    float lastDt_ = 0;

    Size designSize_{720, 1280};
    Size winSize_{720, 1280};
    Size frameSize_{720, 1280};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace eng
