#pragma once
// Every engine test starts with a fresh director and leaves none behind.
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Director::reset(); }
    void TearDown() override { eng::Director::reset(); }

    eng::Director* director() { return eng::Director::getInstance(); }
    // A running scene, entered as the director would.
    eng::Scene* runScene() {
        eng::Scene* s = eng::Scene::create();
        director()->runWithScene(s);
        return s;
    }
    void steps(int n, float dt) {
        for (int i = 0; i < n; ++i) director()->step(dt);
    }
};
