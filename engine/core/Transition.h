#pragma once
// Scene transitions. A transition is a scene that shows the outgoing and the
// incoming scene for a while and then hands over to the incoming one.
//
// Callbacks when scene A is replaced through a transition T by scene B:
//   frame of the switch:   A.onExitTransitionDidStart, B.onEnter, T.onEnter's own work
//   while T runs:          both scenes are visited (A below B unless inSceneOnTop is false)
//   T.finish():            hides A, shows B, and asks the director for B
//   next frame:            A.onExit, B.onEnterTransitionDidFinish, A.cleanup
// A subclass overrides onEnter (calling TransitionScene::onEnter first) and
// calls finish() when its animation is over; the base never finishes by itself.
#include "engine/core/Scene.h"

namespace eng {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* inScene);
    bool initWithDuration(float duration, Scene* inScene);
    ~TransitionScene() override;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

    // Hides the outgoing scene, shows the incoming one, and switches to it.
    void finish();
    void hideOutShowIn();

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    void setInSceneOnTop(bool onTop) { inSceneOnTop_ = onTop; }
    bool isInSceneOnTop() const { return inSceneOnTop_; }

protected:
    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    float duration_ = 0;
    bool inSceneOnTop_ = true;
    bool finished_ = false;
    bool sendCleanupToScene_ = true;
};

// Fades to a colour over the first half, switches scenes, fades back in.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* inScene);
    static TransitionFade* create(float duration, Scene* inScene, const Color3B& color);
    bool initWithDuration(float duration, Scene* inScene, const Color3B& color);
    void onEnter() override;
    void onExit() override;
    const Color3B& getFadeColor() const { return color_; }

private:
    Color3B color_;
};

}  // namespace eng
