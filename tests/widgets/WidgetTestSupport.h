/*
 * Gives each widget test a director with a running scene and lets it advance time by hand, so
 * results depend on frame counts and not on the clock.
 */
#pragma once
// Set-up shared by the widget tests: fixtures from tests/data/widgets and
// tests/data/media, a running scene, fresh caches afterwards.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/media/BitmapFont.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/media/TrueTypeFont.h"

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils* fu = eng::FileUtils::getInstance();
        fu->setDefaultResourceRootPath(std::string(LARDER_TEST_DATA) + "/");
        fu->setSearchPaths({"widgets/", "media/"});
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        // This frame runs before the test body, so nodes added by a test do not see it.
        step();
    }
    void TearDown() override {
        // The director is reset before the caches of pictures and fonts used by its scene are
        // emptied.
        eng::Director::reset();
        eng::SpriteFrameCache::destroyInstance();
        eng::BitmapFont::purgeCache();
        eng::TrueTypeFont::purgeCache();
        eng::TextureCache::destroyInstance();
        eng::FileUtils::getInstance()->setSearchPaths({});
    }
    // Pass a larger dt for timed actions: step(2, 0.25f) advances half a second.
    static void step(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(dt);
    }
    eng::Scene* scene = nullptr;
};
