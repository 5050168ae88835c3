// The level validator scene: files reach it as the desktop window delivers
// them (SDL's drop events through the backend's input), it shows the
// checker's report in green or red, and what is not a level map gives a
// clear message instead of a crash. The same file checked again after an
// edit shows the new verdict.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <SDL.h>

#include "LevelMapFixture.h"
#include "../support/TempDir.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Value.h"
#include "engine/media/Label.h"
#include "engine/sdl/SdlInput.h"
#include "tools/DetectionTmxScene.h"

using namespace larder;
using namespace larder::test;

namespace {

SDL_Event dropEvent(Uint32 type, const std::string& file = {}) {
    SDL_Event e{};
    e.type = type;
    e.drop.file = file.empty() ? nullptr : SDL_strdup(file.c_str());
    return e;
}

class ValidatorScene : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director* d = eng::Director::getInstance();
        d->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
        eng::Scene* scene = eng::Scene::create();
        validator = DetectionTmxScene::create();
        ASSERT_NE(validator, nullptr);
        scene->addChild(validator);
        d->runWithScene(scene);
        d->step(1.0f / 60);
    }
    void TearDown() override { eng::Director::reset(); }

    // A drop as the window delivers it: begin, the file, complete.
    void drop(const std::string& path) {
        input.handle(dropEvent(SDL_DROPBEGIN));
        input.handle(dropEvent(SDL_DROPFILE, path));
        input.handle(dropEvent(SDL_DROPCOMPLETE));
    }
    std::string shown() const { return validator->getResultLabel()->getString(); }
    eng::Color4B colour() const { return validator->getResultLabel()->getTextColor(); }

    TempDir dir{"validator"};
    DetectionTmxScene* validator = nullptr;
    eng::SdlInput input;
};

const eng::Color4B kGreen(eng::Color3B::GREEN);
const eng::Color4B kRed(eng::Color3B::RED);

bool sameColour(const eng::Color4B& a, const eng::Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(ValidatorScene, NothingIsShownBeforeAFileIsDropped) {
    eng::Director::getInstance()->step(1.0f);
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(validator->getPath().empty());
    // The label hangs from the top-left corner, 50 in from both edges.
    const eng::Label* label = validator->getResultLabel();
    EXPECT_FLOAT_EQ(label->getPosition().x, 50);
    EXPECT_FLOAT_EQ(label->getPosition().y, 1280 - 50);
    EXPECT_FLOAT_EQ(label->getAnchorPoint().y, 1);
    EXPECT_FLOAT_EQ(label->getFontSize(), 40);
}

TEST_F(ValidatorScene, DroppedMapsGetTheirVerdictInTheirColour) {
    LevelMap clean = goodMap();
    LevelMap broken = goodMap();
    layer(broken, "ice").visible = false;
    layer(broken, "lock").codes[3 * 9 + 2] = 14;  // (2, 3)
    struct Case {
        const char* name;
        LevelMap map;
        std::string text;
        bool green;
    };
    const Case cases[] = {
        {"clean.tmx", clean, "clean.tmx:\n\nOK!!!", true},
        // Categories in name order: the layer before the lock.
        {"broken.tmx", broken,
         "broken.tmx:\n\nlayer:\nerr layer is invisible : ice\n\n\nlock:\nerr gid at x = 2, y = 3\n\n\n", false},
    };
    for (const Case& c : cases) {
        dir.write(c.name, writeMap(c.map));
        const std::string path = dir.str() + c.name;
        drop(path);
        EXPECT_EQ(validator->getPath(), path) << c.name;
        // The report names the file as dropped (a path without backslashes
        // is shown whole).
        EXPECT_EQ(shown(), path.substr(0, path.size() - std::string(c.name).size()) + c.text) << c.name;
        EXPECT_TRUE(sameColour(colour(), c.green ? kGreen : kRed)) << c.name;
        EXPECT_EQ(validator->getMapSize().width, 9) << c.name;
        EXPECT_EQ(validator->getTileSize().height, 80) << c.name;
    }
}

TEST_F(ValidatorScene, WhatIsNotAMapSaysSoInRed) {
    dir.write("empty.tmx", std::string());
    dir.write("picture.png", std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    dir.write("notes.tmx", std::string("shopping list: eggs, flour"));
    dir.write("other.xml", std::string("<?xml version=\"1.0\"?><recipe/>"));
    std::filesystem::create_directories(dir.path() / "folder.tmx");
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"empty.tmx", "err not a level map: the file is empty"},
        {"picture.png", "err not a level map: a binary file, not TMX (XML)"},
        {"notes.tmx", "err not a level map: not a readable XML document"},
        {"other.xml", "err not a level map: no <map> element"},
        {"folder.tmx", "err cannot read the file (" + dir.str() + "folder.tmx: is a folder, not a file)"},
        {"gone.tmx", "err cannot read the file (" + dir.str() + "gone.tmx: no such file)"},
    };
    for (const Case& c : cases) {
        drop(dir.str() + c.file);
        const std::string text = shown();
        EXPECT_EQ(text.rfind(dir.str() + c.file + ":\n\nmap:\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.file << ": " << text;
        EXPECT_TRUE(sameColour(colour(), kRed)) << c.file;
        EXPECT_EQ(validator->getMapSize().width, 0) << c.file;
    }
}

TEST_F(ValidatorScene, ADeviceOrPipeIsNeverOpened) {
    // Reading a pipe would wait for ever; the scene must answer at once.
    const std::string fifo = dir.str() + "pipe.tmx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    drop(fifo);
    EXPECT_NE(shown().find("err cannot read the file (" + fifo + ": is not a regular file)"), std::string::npos)
        << shown();
}

TEST_F(ValidatorScene, TheFileIsCheckedAgainAfterAnEdit) {
    LevelMap m = goodMap();
    dir.write("edit.tmx", writeMap(m));
    drop(dir.str() + "edit.tmx");
    EXPECT_TRUE(sameColour(colour(), kGreen));
    layer(m, "spawn").codes[40] = 7;  // (4, 4): not a spawn code
    dir.write("edit.tmx", writeMap(m));
    eng::Director::getInstance()->step(0.6f);
    eng::Director::getInstance()->step(0.01f);
    EXPECT_NE(shown().find("spawn:\nerr gid at x = 4, y = 4\n"), std::string::npos) << shown();
    EXPECT_TRUE(sameColour(colour(), kRed));
}

TEST_F(ValidatorScene, TheWindowsDropNoticeAndSeveralFiles) {
    dir.write("a.tmx", writeMap(goodMap()));
    LevelMap bad = goodMap();
    layer(bad, "ice").codes[0] = 30;
    dir.write("b.tmx", writeMap(bad));
    // The custom notice carries the paths as values; the first one counts.
    eng::ValueVector paths{eng::Value(dir.str() + "b.tmx"), eng::Value(dir.str() + "a.tmx")};
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(DetectionTmxScene::kDropEvent, &paths);
    EXPECT_EQ(validator->getPath(), dir.str() + "b.tmx");
    EXPECT_NE(shown().find("ice:\nerr gid at x = 0, y = 0\n"), std::string::npos) << shown();
    // An empty notice keeps the file in hand.
    eng::ValueVector none;
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(DetectionTmxScene::kDropEvent, &none);
    EXPECT_EQ(validator->getPath(), dir.str() + "b.tmx");
    // Two files dropped together by the window: the first is checked.
    input.handle(dropEvent(SDL_DROPBEGIN));
    input.handle(dropEvent(SDL_DROPFILE, dir.str() + "a.tmx"));
    input.handle(dropEvent(SDL_DROPFILE, dir.str() + "b.tmx"));
    input.handle(dropEvent(SDL_DROPCOMPLETE));
    EXPECT_EQ(validator->getPath(), dir.str() + "a.tmx");
    EXPECT_TRUE(sameColour(colour(), kGreen));
}

TEST_F(ValidatorScene, LeavingTheSceneStopsItListening) {
    dir.write("a.tmx", writeMap(goodMap()));
    validator->retain();
    validator->removeFromParent();
    drop(dir.str() + "a.tmx");
    EXPECT_TRUE(validator->getPath().empty());
    validator->release();
}

}  // namespace
