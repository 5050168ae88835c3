#pragma once
// A running scene on the headless director, stepped with a fixed dt, and a
// log of what the actions did in which frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/ActionBase.h"
#include "actions/ActionList.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace actions_test {

constexpr float kDt = 0.25f;  // exact in binary: no drift over many frames

class ActionListFixture : public ::testing::Test {
public:
    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        list = larder::ActionList::create();
        scene->addChild(list);
    }
    void TearDown() override { eng::Director::reset(); }

    // Frames counted from 1; inside a frame's update this is that frame.
    int frame() const { return static_cast<int>(eng::Director::getInstance()->getTotalFrames()) + 1; }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kDt);
    }
    void note(const std::string& what) { log.push_back(std::to_string(frame()) + ":" + what); }
    std::function<void()> noter(const std::string& what) {
        return [this, what] { note(what); };
    }
    // Logs the action's start and end as "<frame>:<name>+" and "<frame>:<name>-".
    template <class A>
    A* traced(A* action, const std::string& name) {
        action->onStartCallback = noter(name + "+");
        action->onEndCallback = noter(name + "-");
        return action;
    }

    eng::Scene* scene = nullptr;
    larder::ActionList* list = nullptr;
    std::vector<std::string> log;
};

// An action that counts its instances and finishes after a set number of
// updates (never, when negative).
class CountedAction : public larder::ActionBase {
public:
    inline static int alive = 0;
    static CountedAction* create(int updatesToFinish, bool blocking) {
        auto* a = new CountedAction(updatesToFinish, blocking);
        a->autorelease();
        return a;
    }
    ~CountedAction() override { --alive; }
    void update(float) override {
        ++updates;
        if (onUpdate) onUpdate();
        if (left > 0 && --left == 0) setDone();
    }
    void onEnd() override {
        ++ends;
        ActionBase::onEnd();
    }
    int updates = 0;
    int ends = 0;
    std::function<void()> onUpdate;

private:
    CountedAction(int n, bool blocking) : ActionBase(blocking), left(n) { ++alive; }
    int left;
};

}  // namespace actions_test
