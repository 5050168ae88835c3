#pragma once
// Shared set-up for the widget and layout tests: the layout fixtures are
// found through the file utilities (root tests/data/layout), the sheet
// "ui_sheet.plist" is in the frame cache, and every cache starts empty.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/media/BitmapFont.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/media/TrueTypeFont.h"
#include "engine/media/layout/LayoutReader.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(LARDER_TEST_DATA) + "/layout/");
        eng::FileUtils::getInstance()->setSearchPaths({});
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui_sheet.plist"))
            << eng::SpriteFrameCache::getInstance()->getLastError();
    }
    void TearDown() override {
        eng::Director::reset();
        eng::ui::LayoutReader::purgeCache();
        eng::SpriteFrameCache::destroyInstance();
        eng::BitmapFont::purgeCache();
        eng::TrueTypeFont::purgeCache();
        eng::TextureCache::destroyInstance();
    }
    // A running scene holding `content`, so that widgets take touches.
    eng::Scene* run(eng::Node* content) {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(content);
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->step(1.0f / 60);
        return scene;
    }
    static void touch(eng::EventTouch::Code code, float x, float y, int id = 0) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(code, id, eng::Vec2(x, y));
    }
    static void tap(float x, float y) {
        touch(eng::EventTouch::Code::Began, x, y);
        touch(eng::EventTouch::Code::Ended, x, y);
    }
};
