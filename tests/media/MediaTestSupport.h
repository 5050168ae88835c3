#pragma once
// Shared set-up for the media tests: the fixture pictures and sheets are
// found through the file utilities, and every cache starts empty.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Renderer.h"
#include "engine/media/BitmapFont.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/media/TrueTypeFont.h"

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(LARDER_TEST_DATA) + "/media/");
        eng::FileUtils::getInstance()->setSearchPaths({});
    }
    void TearDown() override {
        eng::SpriteFrameCache::destroyInstance();
        eng::BitmapFont::purgeCache();
        eng::TrueTypeFont::purgeCache();
        eng::TextureCache::destroyInstance();
        eng::Director::reset();
    }
    static std::string data(const std::string& name) { return std::string(LARDER_TEST_DATA) + "/media/" + name; }
};

// The texel a texture coordinate lands in, for fixtures whose texels encode
// their own position.
inline void texelAt(const eng::Vec2& uv, int w, int h, int* x, int* y) {
    *x = static_cast<int>(std::floor(uv.x * static_cast<float>(w) + 1e-4f));
    *y = static_cast<int>(std::floor(uv.y * static_cast<float>(h) + 1e-4f));
}

inline const eng::RenderCommand& onlyCommand(const eng::Renderer& r) {
    EXPECT_EQ(r.commands().size(), 1u);
    return r.commands().front();
}
