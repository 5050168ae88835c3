/*
 * Mounts the built content package, resets the shared game data and runs a headless scene, on
 * which a test plays one level through its controller. A test takes a record from
 * levelWithoutGoals, sets the goals it needs and passes it to play, which fills in the controller
 * and board pointers. Time moves only when a test steps the director. The helpers that wait or
 * look up nodes use those pointers, so play has to succeed before them.
 */
#pragma once
// The game screen with the shipped content: the built package mounted as
// start-up mounts it, a level record from its level table (changed by a
// test where it needs other goals or thresholds), and the game-play layer
// on a running headless scene at the design size.
#include <gtest/gtest.h>

#include <string>

#include "../../content/PackageMount.h"
#include "actions/ActionList.h"
#include "archive/MPQFileUtils.h"
#include "board/LevelRecord.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeController.h"
#include "board/MatchThreeRule.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/media/layout/LayoutReader.h"
#include "util/SpineDataCache.h"

using namespace larder;

namespace boardui_test {

using larder::LevelRecord;
using larder::MapLocation;
using larder::MatchThreeChessBoard;
using larder::MatchThreeController;

// The seconds helper below counts 60 frames to a second, so the two must change together.
constexpr float kDt = 1.0f / 60;

// A node's position is in its parent's space, so the parent does the conversion. A node without a
// parent is taken to be in world space already.
inline eng::Vec2 worldOf(const eng::Node* n) {
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::setInstance(nullptr);
        ASSERT_TRUE(mountBuiltPackage()) << "build the content first";
        GameData* game = GameData::getInstance();
        // GameData is a singleton that outlives a test, so choices left by an earlier one are
        // cleared by hand.
        game->selectedItems.clear();
        game->guideLevels.clear();
        game->spMode = false;
        game->currentLevelId = 1;
        eng::Director* d = eng::Director::getInstance();
        // Frame and design size are equal, so ShowAll neither scales nor adds borders.
        d->setFrameSize({720, 1280});
        d->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
        scene = eng::Scene::create();
        d->runWithScene(scene);
    }
    void TearDown() override {
        // The director is reset first, so the running scene goes before the caches its nodes draw
        // from, and the package is unmounted last.
        eng::Director::reset();
        eng::ui::LayoutReader::purgeCache();
        SpineDataCache::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        unmountBuiltPackage();
    }

    // A shipped level's record with every goal column cleared.
    static LevelRecord levelWithoutGoals(int id = 1) {
        LevelRecord r;
        std::string error;
        const DBC* table = DBCManage::getInstance()->getDataBase(GameData::kLevelTable);
        // A function that returns a value cannot use ASSERT, so the failure is recorded here and
        // the null table is caught again below.
        EXPECT_NE(table, nullptr);
        if (!table || !LevelRecord::fromTable(*table, id, r, &error)) {
            ADD_FAILURE() << error;
            return r;
        }
        // Columns 18 to 41 are zeroed, both ends included. A test sets its own goals in the
        // returned record afterwards.
        for (int c = 18; c <= 41; ++c) r.set(c, 0);
        return r;
    }

    // The game-play layer on the scene, its start sequence played out.
    MatchThreeController* play(const LevelRecord& r, int seed = 7) {
        ctl = MatchThreeController::create(r, seed);
        if (!ctl) {
            ADD_FAILURE() << MatchThreeChessBoard::getLastError();
            return nullptr;
        }
        board = ctl->getBoard();
        scene->addChild(ctl);
        waitIdle();
        return ctl;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kDt);
    }
    // Adding a half rounds to the nearest frame: 0.375 seconds is 22.5 frames and runs 23.
    void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }
    // The first step is unconditional and uncounted, so that work just queued gets started before
    // the idle test. A result equal to maxFrames normally means the board was still busy, as no
    // failure is raised.
    int waitIdle(int maxFrames = 2000) {
        int n = 0;
        step();
        while (n < maxFrames && (board->isMoving() || !board->getActionList()->isEmpty())) {
            step();
            ++n;
        }
        return n;
    }
    eng::Node* base(const std::string& name) const { return ctl->getBaseLayer()->findChildByName(name); }
    eng::Node* rule(const std::string& name) const { return ctl->getRuleLayer()->findChildByName(name); }

    eng::Scene* scene = nullptr;
    MatchThreeController* ctl = nullptr;
    MatchThreeChessBoard* board = nullptr;
};

}  // namespace boardui_test
