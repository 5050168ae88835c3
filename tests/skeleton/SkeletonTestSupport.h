#pragma once
// Shared set-up for the skeleton tests: the fixture folder on the search
// path, fresh engine singletons after each case, and an atlas without
// pictures for documents written inline.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/media/TextureCache.h"
#include "engine/media/skeleton/Atlas.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/skeleton/SkeletonJson.h"

namespace skeltest {

inline const char* kPlainAtlas =
    "page.png\n"
    "size: 512,512\n"
    "tile\n"
    "bounds: 2,2,80,80\n"
    "food_1_3\n"
    "bounds: 84,2,80,80\n"
    "rotate: 90\n";

class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setSearchPaths({std::string(LARDER_TEST_DATA) + "/skeleton/"});
    }
    void TearDown() override {
        eng::Director::reset();
        eng::TextureCache::destroyInstance();
        eng::FileUtils::getInstance()->setSearchPaths({});
    }

    static eng::Atlas* plainAtlas() {
        std::string error;
        eng::Atlas* atlas = eng::Atlas::createWithText(kPlainAtlas, "", nullptr, &error);
        EXPECT_NE(atlas, nullptr) << error;
        return atlas;
    }
    // Skeleton data from inline JSON on the plain atlas; null on failure (error in *error).
    static eng::SkeletonData* read(const std::string& json, std::string* error = nullptr, float scale = 1) {
        eng::SkeletonJson reader(plainAtlas());
        reader.setScale(scale);
        eng::SkeletonData* data = reader.readSkeletonData(json);
        if (error) *error = reader.getError();
        return data;
    }
    // The hero fixture with its pictures.
    static eng::SkeletonData* hero(float scale = 1) {
        eng::Atlas* atlas = eng::Atlas::createWithFile("shicai.atlas");
        EXPECT_NE(atlas, nullptr);
        eng::SkeletonJson reader(atlas);
        reader.setScale(scale);
        eng::SkeletonData* data = reader.readSkeletonDataFile("hero.json");
        EXPECT_NE(data, nullptr) << reader.getError();
        return data;
    }
};

}  // namespace skeltest
