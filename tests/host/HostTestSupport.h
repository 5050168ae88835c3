#pragma once
#include <gtest/gtest.h>

#include "hostapi/HostCallbacks.h"
#include "hostapi/HostInterface.h"
#include "engine/core/Director.h"

// Every case starts with a fresh director, no waiting results and the
// recording host.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        larder::HostCallbacks::getInstance()->reset();
        eng::Director::getInstance();  // the game's main thread has its director
    }
    void TearDown() override {
        larder::HostInterface::install(nullptr);
        larder::HostCallbacks::getInstance()->reset();
        eng::Director::reset();
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(1.0f / 60);
    }
};
