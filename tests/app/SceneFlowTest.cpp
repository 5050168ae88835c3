// The screens in the order a player meets them, on the headless director.
#include "FlowTestSupport.h"
#include "../support/GuideSteps.h"
#include "actions/ActionList.h"
#include "engine/media/ui/Helper.h"
#include "panels/FirstLoginGiftBagPanel.h"
#include "profile/SaveManager.h"
#include "scenes/RecipeScene.h"
#include "map/StageScrollBaseLayer.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/LoadingBar.h"
#include "app/GameAudioPlayer.h"
#include "data/GameText.h"
#include "engine/core/Layer.h"
#include "engine/media/Label.h"
#include "scenes/CoverScene2.h"
#include "scenes/GameAdviceScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/LogoScene.h"
#include "board/MatchThreeChessBoard.h"
#include "scenes/GameScene.h"
#include "scenes/GameStandInButton.h"
#include "engine/media/ui/Helper.h"
#include "panels/PausePanel.h"
#include "archive/MPQFileUtils.h"
#include "util/SpineDataCache.h"

namespace larder::test {
namespace {

eng::TransitionFade* fade(eng::Director* d) { return dynamic_cast<eng::TransitionFade*>(d->getRunningScene()); }

int cloudsOn(eng::Node* layer) {
    int n = 0;
    for (eng::Node* child : layer->getParent()->getChildren())
        if (dynamic_cast<eng::SkeletonAnimation*>(child) != nullptr) ++n;
    return n;
}

TEST_F(FlowTest, TheLogoRunsWithoutTransitionAndHandsOverToTheCoverThroughWhite) {
    start();
    EXPECT_NE(running<LogoScene>(), nullptr);
    EXPECT_FALSE(inTransition());
    EXPECT_EQ(tag(), Logo);
    EXPECT_EQ(SceneManager::getInstance()->getPreSceneTag(), -1);

    // Fade in, hold and fade out take 0.5 s each.
    EXPECT_EQ(stepUntil([&] { return tag() == Cover; }), 96);
    ASSERT_NE(fade(director()), nullptr);
    EXPECT_EQ(fade(director())->getFadeColor(), eng::Color3B::WHITE);
    EXPECT_FLOAT_EQ(fade(director())->getDuration(), 1.0f);
    EXPECT_EQ(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 64);
    // No save file yet: a first start reports the logo.
    EXPECT_EQ(countEvent("logo"), 1);
}

TEST_F(FlowTest, AFirstStartCopiesBothFilesWithAFullBarForEachAndStartsTheServicesOnce) {
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 0);
    CoverScene2* cover = running<CoverScene2>();
    ASSERT_TRUE(cover->isExtracting());
    EXPECT_FALSE(isAppInitDone());
    EXPECT_EQ(countEvent("start_extra_res"), 1);

    std::vector<float> shown;
    ASSERT_GT(stepUntil([&] {
                  if (auto* bar = cover->getLoadingBar()) shown.push_back(bar->getPercent());
                  return !cover->isExtracting();
              }),
              0);
    // Each file's bar starts empty and ends full.
    int filled = 0;
    float last = -1;
    for (float p : shown) {
        if (p == 100 && last != 100) ++filled;
        if (p < last) {
            EXPECT_EQ(p, 0) << "the bar only falls back when the next file starts";
        }
        last = p;
    }
    EXPECT_EQ(filled, 2);
    EXPECT_EQ(std::filesystem::file_size(writable / "data.mpq"), std::filesystem::file_size(package / "data.mpq"));
    EXPECT_TRUE(std::filesystem::exists(writable / "data.ver"));
    EXPECT_EQ(cover->getLoadingBar(), nullptr) << "the loading pictures leave with the copy";
    EXPECT_EQ(countEvent("finish_extra_res"), 1);
    EXPECT_TRUE(isAppInitDone());
    EXPECT_EQ(countEvent("(statistics started)"), 1);
    EXPECT_NE(cover->getStartButton(), nullptr);

    // A later start finds the copy current.
    EXPECT_FALSE(shouldExtraResource());
}

TEST_F(FlowTest, ALaterStartShowsTheStartButtonHalfASecondAfterTheCoverHasEntered) {
    extractBefore("1");
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() != nullptr; }), 0);
    CoverScene2* cover = running<CoverScene2>();
    EXPECT_FALSE(cover->isExtracting());
    EXPECT_TRUE(isAppInitDone());
    EXPECT_EQ(countEvent("start_extra_res"), 0);
    EXPECT_EQ(cover->getStartButton(), nullptr);
    EXPECT_EQ(stepUntil([&] { return cover->getStartButton() != nullptr; }), 32);
    // It fades in after another 0.5 s, over 0.5 s.
    EXPECT_EQ(cover->getStartButton()->getOpacity(), 0);
    steps(64);
    EXPECT_EQ(cover->getStartButton()->getOpacity(), 255);
}

TEST_F(FlowTest, OnlyTheFirstTouchOnTheCoverStartsAndItGoesUnderCloudsToTheMap) {
    UserData::getInstance()->setFirstLogin();  // not a first run: no comic
    extractBefore("1");
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
    CoverScene2* cover = running<CoverScene2>();
    tap({100, 100});
    tap({500, 900});
    EXPECT_TRUE(cover->hasStarted());
    EXPECT_EQ(GameData::getInstance()->stageEnterMode, 2);
    EXPECT_EQ(cloudsOn(cover), 1);
    for (const auto& a : CoverScene2::coverAnimations()) EXPECT_NE(cover->getAnimation(a.name), nullptr) << a.name;
    int clicks = 0;
    for (const auto& r : eng::SimpleAudioEngine::getInstance()->getRequests())
        if (r.kind == eng::AudioRequest::Kind::PlayEffect && r.file == GameAudioPlayer::getAudioFilename(31)) ++clicks;
    EXPECT_EQ(clicks, 1);

    // Closing takes 0.5 s; the transition then waits 0.1 s and opens in 0.5 s.
    EXPECT_EQ(tag(), Cover);
    EXPECT_EQ(stepUntil([&] { return inTransition(); }), 32);
    EXPECT_EQ(tag(), StageNormal);
    const int opened = stepUntil([&] { return map() != nullptr; });
    EXPECT_GE(opened, 32 + 6);
    EXPECT_LE(opened, 32 + 8);

    // The cover is gone with its skeleton data, and under the sanitizers
    // nothing of it was touched after its release.
    steps(2);
    EXPECT_FALSE(SpineDataCache::getInstance()->hasSkeleton(CoverScene2::kSkeleton, 1.0f));
    EXPECT_TRUE(SpineDataCache::getInstance()->hasSkeleton(SceneManager::kCloudSkeleton, 1.0f))
        << "only the cover's own data is dropped";
}

TEST_F(FlowTest, AFirstRunPlaysTheComicThenGoesToTheMapASecondAfterIt) {
    extractBefore("1");
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
    CoverScene2* cover = running<CoverScene2>();
    ASSERT_NE(cover->getChildByTag(CoverScene2::kCompanyTag), nullptr);
    tap({360, 640});
    EXPECT_EQ(cover->getChildByTag(CoverScene2::kCompanyTag), nullptr);
    eng::Node* comic = cover->getChildByTag(CoverScene2::kComicTag);
    ASSERT_NE(comic, nullptr);
    // Each panel has its caption, from the game text.
    std::vector<std::string> captions;
    for (eng::Node* child : comic->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child)) captions.push_back(label->getString());
    ASSERT_EQ(captions.size(), static_cast<std::size_t>(CoverScene2::kComicPanels));
    for (int k = 0; k < CoverScene2::kComicPanels; ++k) {
        EXPECT_FALSE(captions[static_cast<std::size_t>(k)].empty()) << k;
        EXPECT_EQ(captions[static_cast<std::size_t>(k)], getGameText(CoverScene2::kComicCaptionText + k));
    }
    steps(3 * kFramesPerSecond);
    EXPECT_EQ(countEvent("comics_1") + countEvent("comics_2") + countEvent("comics_3"), 3);
    EXPECT_EQ(tag(), Cover) << "the comic (2 s) and its hold (1 s) are not over";
    ASSERT_GT(stepUntil([&] { return map() != nullptr; }), 0);
    // The first run ends with the welcome present, saved together: the
    // comic shows once, and a game that stops before shows the present again.
    EXPECT_TRUE(UserData::getInstance()->isFirstLogin());
    FirstLoginGiftBagPanel* welcome = map()->getFirstLoginGiftBagPanel();
    ASSERT_NE(welcome, nullptr);
    ASSERT_GT(stepUntil([&] { return welcome->isOpen() && welcome->getContent()->getNumberOfRunningActions() == 0; }), 0);
    tap(centreOf(eng::ui::Helper::seekWidgetByName(welcome->getLayout(), "que_ding")));
    EXPECT_FALSE(UserData::getInstance()->isFirstLogin());
    UserData saved;
    ASSERT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
    EXPECT_FALSE(saved.isFirstLogin());
    EXPECT_EQ(saved.getItemCount(6), 20);
}

TEST_F(FlowTest, MissingCloudAndComicAnimationsDoNotHoldTheGame) {
    useSkeletons("bare");
    extractBefore("1");
    start();
    ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
    // The archive ships the real clouds and comic: take it away (the tables
    // are read already) so that only the bare test skeletons are found.
    MPQFileUtils::uninstall();
    SpineDataCache::getInstance()->clear();
    ASSERT_TRUE(UserData::getInstance()->isFirstLogin()) << "the comic is due";
    tap({360, 640});
    // Without their animations nothing is waited for but the fixed pauses
    // (the comic's 1 s hold, the clouds' 0.1 s): well under the comic's 2 s.
    const int frames = stepUntil([&] { return map() != nullptr; }, 3 * kFramesPerSecond);
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 2 * kFramesPerSecond);
}

TEST_F(FlowTest, ALevelIsEnteredThroughLoadingAndLeftThroughBlack) {
    extractBefore("1");
    start(3);
    ASSERT_NE(running<LoadingScene>(), nullptr);
    EXPECT_EQ(stepUntil([&] { return tag() == Game; }), 1) << "0.01 s after the loading screen has entered";
    ASSERT_NE(fade(director()), nullptr);
    EXPECT_EQ(fade(director())->getFadeColor(), eng::Color3B::WHITE);
    EXPECT_FLOAT_EQ(fade(director())->getDuration(), 1.0f);
    ASSERT_GT(stepUntil([&] { return running<GameScene>() != nullptr; }), 0);
    GameScene* game = running<GameScene>();
    EXPECT_EQ(game->getLevelId(), 3);
    ASSERT_NE(game->getBoard(), nullptr) << game->getError();

    // Left from the pause screen once the level can be paused: after its
    // tutorial guide (level 3 has a tap step), which pausing waits for.
    ASSERT_GT(stepUntil([&] { return !game->getBoard()->isMoving() && game->getBoard()->getActionList()->isEmpty(); }), 0);
    ASSERT_TRUE(guide_steps::playThroughGuide(*game->getBoard(), [&] { step(); }));
    ASSERT_GT(stepUntil([&] { return game->getBoard()->canPause(); }), 0);
    director()->getEventDispatcher()->dispatchKey(eng::KeyCode::Back, false);
    ASSERT_NE(game->getPausePanel(), nullptr);
    tap(centreOf(eng::ui::Helper::seekWidgetByName(game->getPausePanel()->getLayout(), "tui_chu")));
    EXPECT_EQ(tag(), StageNormal);
    step();  // the director switches on its next frame
    ASSERT_NE(fade(director()), nullptr);
    EXPECT_EQ(fade(director())->getFadeColor(), eng::Color3B::BLACK);
    EXPECT_FLOAT_EQ(fade(director())->getDuration(), 0.5f);
    ASSERT_GT(stepUntil([&] { return map() != nullptr; }), 0);

    ASSERT_GT(stepUntil([&] { return map()->isGlobalTouchEnable(); }), 0);
    tapLevel(2);
    steps(kFramesPerSecond);
    EXPECT_FALSE(startPanel()->isOpen()) << "level 2 is not open yet";
    openStartPanel(1);
    tapStart();
    ASSERT_GT(stepUntil([&] { return tag() == Loading; }), 0);
    EXPECT_EQ(GameData::getInstance()->currentLevelId, 1);
    step();
    ASSERT_NE(fade(director()), nullptr);
    EXPECT_EQ(fade(director())->getFadeColor(), eng::Color3B::WHITE);
    EXPECT_FLOAT_EQ(fade(director())->getDuration(), 0.5f);
}

TEST_F(FlowTest, TheAdviceNoticeLeadsToTheLogoAfterTwoSeconds) {
    extractBefore("1");
    eng::FileUtils::getInstance()->setSearchPaths({""});
    eng::FileUtils::getInstance()->setDefaultResourceRootPath(package.string() + "/");
    eng::FileUtils::getInstance()->setWritablePath(writable.string() + "/");
    SceneManager::getInstance()->goScene(Advice, false);
    EXPECT_NE(running<GameAdviceScene>(), nullptr);
    EXPECT_EQ(countEvent("advice"), 1) << "no save file: a first start";
    EXPECT_EQ(stepUntil([&] { return tag() == Logo; }), 2 * kFramesPerSecond);
    EXPECT_EQ(SceneManager::getInstance()->getPreSceneTag(), Advice);
}

// The developer scenes join only in a developer host (tools/): the game
// alone shows plain white for them.
TEST_F(FlowTest, ScreensThatDoNotExistYetShowPlainWhite) {
    for (SceneTag t : {TestTmx, DetectionTmx}) {
        auto [layer, duration] = SceneManager::getInstance()->getNextLayer(t);
        ASSERT_NE(dynamic_cast<eng::LayerColor*>(layer), nullptr) << t;
        EXPECT_EQ(static_cast<eng::LayerColor*>(layer)->getColor(), eng::Color3B::WHITE) << t;
        EXPECT_FLOAT_EQ(duration, 1.0f) << t;
    }
}

TEST_F(FlowTest, TheRecipeBookHasItsOwnScreen) {
    extractBefore("1");
    start(1);  // the developer entry mounts the archive at once
    auto [layer, duration] = SceneManager::getInstance()->getNextLayer(Recipe);
    EXPECT_NE(dynamic_cast<RecipeScene*>(layer), nullptr);
    EXPECT_FLOAT_EQ(duration, 1.0f);
}

TEST_F(FlowTest, TheDeveloperScrollSelectorHasItsOwnScreen) {
    auto [layer, duration] = SceneManager::getInstance()->getNextLayer(StageScroll);
    EXPECT_NE(dynamic_cast<StageScrollLayer*>(layer), nullptr);
    EXPECT_FLOAT_EQ(duration, 1.0f);
}

TEST_F(FlowTest, SwitchingToTheCurrentScreenIsRefused) {
    extractBefore("1");
    start();
    eng::Scene* logo = director()->getRunningScene();
    SceneManager::getInstance()->goScene(Logo, false);
    step();
    EXPECT_EQ(director()->getRunningScene(), logo);
    EXPECT_EQ(SceneManager::getInstance()->getPreSceneTag(), -1);

    // With clouds, the clouds close and then leave again: the screen is not
    // left covered.
    SceneManager::getInstance()->goScene(Logo, true);
    auto clouds = [&] {
        int n = 0;
        for (eng::Node* c : logo->getChildren()) n += dynamic_cast<eng::SkeletonAnimation*>(c) != nullptr;
        return n;
    };
    EXPECT_EQ(clouds(), 1);
    steps(40);
    EXPECT_EQ(clouds(), 0);
    EXPECT_EQ(director()->getRunningScene(), logo);
    EXPECT_EQ(SceneManager::getInstance()->getPreSceneTag(), -1);
}

}  // namespace
}  // namespace larder::test
