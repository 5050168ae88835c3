#pragma once
// A panel of the map on the headless director with the shipped package: a
// fresh profile saved into a scratch folder, a scene to hold the panel, the
// frames stepped by hand and the custom events the panel sends recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../content/PackageMount.h"
#include "../support/TempDir.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder::test {

class PanelTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 64;

    void SetUp() override {
        eng::Director::reset();
        ASSERT_TRUE(mountBuiltPackage());
        eng::FileUtils::getInstance()->setWritablePath(dir_.str());
        *UserData::getInstance() = UserData();
        GameData* play = GameData::getInstance();
        play->setFirstLoginFlag(false);
        play->spMode = false;
        sent_.clear();
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_);
        step();
    }
    void TearDown() override {
        *UserData::getInstance() = UserData();
        unmountBuiltPackage();
        eng::Director::reset();
    }
    template <class P>
    P* add(P* panel) {
        EXPECT_NE(panel, nullptr);
        if (panel != nullptr) scene_->addChild(panel);
        return panel;
    }
    // Records every sending of these events from now on.
    void record(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const std::string n = name;
            eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                n, [this, n](eng::EventCustom* e) {
                    sent_.push_back(n);
                    onEvent(n, e);
                });
        }
    }
    // Sees each recorded event while it is sent (its payload lives only then).
    virtual void onEvent(const std::string&, eng::EventCustom*) {}
    int sent(const std::string& name) const {
        int n = 0;
        for (const auto& s : sent_) n += s == name;
        return n;
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kDt);
    }
    static void seconds(float s) { step(static_cast<int>(s / kDt + 0.5f)); }
    static UserData saved() {
        UserData copy;
        EXPECT_EQ(SaveManager::getInstance()->load(copy), SaveManager::LoadResult::Loaded);
        return copy;
    }

    TempDir dir_{"panel"};
    eng::Scene* scene_ = nullptr;
    std::vector<std::string> sent_;
};

}  // namespace larder::test
