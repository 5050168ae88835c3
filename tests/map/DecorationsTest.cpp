// The map's moving decorations: the random breaks in an idle loop, the
// fishing panda's odds and catch, and the taps of the snowman, the frog
// and the butterfly, on the normal map entered through the real flow.
#include "../app/FlowTestSupport.h"
#include "../content/PackageMount.h"
#include <set>

#include "engine/core/RandomSource.h"
#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/ScrollView.h"
#include "map/StageDecorationBehaviours.h"
#include "map/StageSceneSP.h"
#include "profile/SaveManager.h"
#include "scenes/CoverScene2.h"
#include "util/SpineDataCache.h"

namespace larder::test {
namespace {

// Gives an empty string when track 0 has no entry or no animation, so a comparison with a name
// fails cleanly instead of following a null pointer.
std::string playing(eng::SkeletonAnimation* a) {
    eng::TrackEntry* entry = a->getCurrent(0);
    return entry != nullptr && entry->getAnimation() != nullptr ? entry->getAnimation()->getName() : "";
}

TEST(DecorationRulesTest, TheFishingPandaGetsHarderWithEveryTicketOfTheDay) {
    // A catch has a chance of one in the returned number. The cases follow 10 * count + 5, kept
    // between 5 and 100: 9 tickets give 95, 10 would give 105 and is cut to 100, and a count of -3
    // is treated like 0.
    const std::pair<int, int> cases[] = {{0, 5}, {1, 15}, {2, 25}, {9, 95}, {10, 100}, {11, 100}, {40, 100}, {-3, 5}};
    for (auto [count, odds] : cases) EXPECT_EQ(decorations::fishOdds(count), odds) << count;
}

TEST(DecorationRulesTest, AnIdleLoopBreaksForOneOfItsTwoAnimationsEveryFourToEightLoops) {
    eng::Director::reset();
    ASSERT_TRUE(mountBuiltPackage());
    // The seed fixes the loop counts and coin tosses, so a failure can be repeated.
    eng::Director::getInstance()->getRandom()->seed(3);
    // The animation is in no scene, so nothing else advances it: the test holds the reference and
    // calls update itself.
    eng::RefPtr<eng::SkeletonAnimation> a(
        SpineDataCache::getInstance()->createAnimationWithBinary("chunt.skel", "chunt.atlas", 1.0f));
    ASSERT_NE(a.get(), nullptr);
    decorations::setRandomAnimation(a.get(), "kong", "dong_2", "dong_3");
    ASSERT_EQ(playing(a.get()), "kong");
    const float loop = a->findAnimation("kong")->getDuration();
    std::set<std::string> breaks;
    int idleFrames = 0, runs = 0;
    std::string last = "kong";
    for (int frame = 0; frame < 8000; ++frame) {
        // A twentieth of the idle loop per update, so the 8000 frames cover 400 idle lengths.
        a->update(loop / 20);
        const std::string now = playing(a.get());
        if (now == "kong") ++idleFrames;
        // Counts a break once, on the frame the name changes. Frames inside the break do not add
        // to idleFrames, so the counter measures just the idling between two breaks.
        if (now != last && now != "kong") {
            breaks.insert(now);
            ++runs;
            // 20 frames a loop, give or take the frame the loop ends in
            EXPECT_GE(idleFrames, 4 * 20 - 2) << "break " << runs;
            // With the two frames of slack the allowed range is 78 to 162 idle frames.
            EXPECT_LE(idleFrames, 8 * 20 + 2) << "break " << runs;
            idleFrames = 0;
        }
        last = now;
    }
    // Without this the range checks above would also pass if no break had ever come.
    EXPECT_GT(runs, 10);
    EXPECT_EQ(breaks, (std::set<std::string>{"dong_2", "dong_3"})) << "a fair coin picks between the two";
    // Released by hand because the reference would otherwise live to the end of the test, after
    // the package is unmounted and the Director reset.
    a.reset();
    unmountBuiltPackage();
    eng::Director::reset();
}

class DecorationsTest : public FlowTest {
protected:
    // Fills the profile before start(), so the map is built for a player whose newest level is 4.
    // The start panel opens by itself and is closed again, as it would lie over the decorations. A
    // failed ASSERT here leaves just this function, not the calling test.
    void toMap() {
        UserData* profile = UserData::getInstance();
        profile->setFirstLogin();
        for (int level = 1; level <= 3; ++level) profile->setLevelResult(level, false, 3, 100000);
        profile->setNewestLevelId(false, 4);
        extractBefore("1");
        start();
        ASSERT_GT(stepUntil([&] { return running<CoverScene2>() && running<CoverScene2>()->getStartButton(); }), 0);
        tap({360, 640});
        ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0);
        tap(centreOf(startPanel()->getWidget("Button_x")));
        ASSERT_GT(stepUntil([&] { return !startPanel()->isVisible(); }), 0);
    }
    // Looks among the direct children of the scroll container and gives null when the name is
    // missing or belongs to another kind of node, which is why the callers assert on it first.
    eng::SkeletonAnimation* decoration(const std::string& name) {
        return dynamic_cast<eng::SkeletonAnimation*>(
            map()->getScrollView()->getInnerContainer()->getChildByName(name));
    }
    // Shows the decoration in the middle of the screen and taps it.
    void tapDecoration(eng::SkeletonAnimation* a) {
        // A scroll that is still running would move the container away from the position set next.
        map()->getScrollView()->stopAutoScroll();
        const float y = a->getPositionY();
        map()->getScrollView()->setInnerContainerPosition({0, StageBase::middleContainerY(
                                                                  y, director()->getWinSize().height,
                                                                  map()->getScrollView()->getInnerContainerSize().height)});
        // The tap point is worked out after the scroll, because the decoration's place on the
        // screen depends on where the container now stands.
        const eng::Rect box = a->getBoundingBox();
        tap(a->convertToWorldSpace({box.getMidX(), box.getMidY()}));
    }
};

TEST_F(DecorationsTest, TheSnowmanTheFrogAndTheButterflyAnswerATap) {
    toMap();
    eng::SkeletonAnimation* snowman = decoration("xueren_1");
    eng::SkeletonAnimation* frog = decoration("qingwa_2");
    eng::SkeletonAnimation* butterfly = decoration("hudie_3");
    ASSERT_NE(snowman, nullptr);
    ASSERT_NE(frog, nullptr);
    ASSERT_NE(butterfly, nullptr);

    tapDecoration(snowman);
    EXPECT_EQ(playing(snowman), "xueren_2");
    steps(2 * kFramesPerSecond);
    EXPECT_EQ(playing(snowman), "xueren_1") << "back to its loop";

    // The frog may be in another of its animations when the map opens, so the test waits for this
    // one before tapping.
    ASSERT_GT(stepUntil([&] { return playing(frog) == "qingwa_1"; }, 30 * kFramesPerSecond), 0);
    tapDecoration(frog);
    EXPECT_EQ(playing(frog), "qingwa_2") << "a tap makes it jump";
    // Eight seconds leave a second of margin over the longest return delay of 7 s; the butterfly's
    // wait below uses the same limit.
    ASSERT_GT(stepUntil([&] { return playing(frog) == "qingwa_rujing"; }, 8 * kFramesPerSecond), 0)
        << "it comes back 3 to 7 s later";

    EXPECT_EQ(butterfly->getLocalZOrder(), 4);
    tapDecoration(butterfly);
    EXPECT_EQ(playing(butterfly), "hudie_chuqu");
    // The second tap comes while the butterfly is away. Its last animation stays on the track, so
    // an unchanged name means the tap did not start it again.
    tapDecoration(butterfly);
    EXPECT_EQ(playing(butterfly), "hudie_chuqu") << "gone: a second tap finds nothing";
    ASSERT_GT(stepUntil([&] { return playing(butterfly) == "hudie_3"; }, 8 * kFramesPerSecond), 0)
        << "back 3 to 7 s later";
}

TEST_F(DecorationsTest, TheFishingPandaNowAndThenCatchesATicketThatFliesIntoTheBag) {
    toMap();
    eng::SkeletonAnimation* panda = decoration("xmdy_1");
    ASSERT_NE(panda, nullptr);
    UserData* profile = UserData::getInstance();
    // With no ticket caught today the odds are one in 5, the best the panda offers.
    EXPECT_EQ(profile->getFishRewardCount(), 0);
    int taps = 0;
    // At one in 5, missing 200 times in a row has a chance of about 4 in 10^20, so running out of
    // taps means the catch is broken. The limit also keeps the loop from running forever.
    while (profile->getItemCount(1) == 0 && taps < 200) {
        // Waits for the last cast to end. Otherwise the check after the tap could pass on the
        // animation left over from the tap before.
        ASSERT_GT(stepUntil([&] { return playing(panda) != "xmdy_3"; }, 5 * kFramesPerSecond), 0);
        tapDecoration(panda);
        ++taps;
        EXPECT_EQ(playing(panda), "xmdy_3");
    }
    ASSERT_EQ(profile->getItemCount(1), 1) << "one in five: caught within 200 tries";
    EXPECT_EQ(profile->getFishRewardCount(), 1);
    EXPECT_EQ(countEvent("fishPanda"), 1);
    // Loading into a separate profile proves that the catch was written to the save and is not
    // just in memory. It is already there while the ticket still hangs on the line, so leaving the
    // map during the flight does not lose it.
    UserData saved;
    ASSERT_EQ(SaveManager::getInstance()->load(saved), SaveManager::LoadResult::Loaded);
    EXPECT_EQ(saved.getItemCount(1), 1);
    EXPECT_EQ(saved.getFishRewardCount(), 1);
    // The ticket hangs on the line until the panda's "jiangli", then flies
    // into the bag.
    eng::Sprite* ticket = nullptr;
    // The order alone does not single out the ticket, since the butterfly has local order 4 in
    // this container too; the cast to Sprite and the visibility do.
    for (eng::Node* n : map()->getScrollView()->getInnerContainer()->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s != nullptr && s->isVisible() && s->getLocalZOrder() == 4) ticket = s;
    ASSERT_NE(ticket, nullptr);
    // The ticket is hidden on landing, and the bag's animation is checked right after, while it is
    // still answering.
    ASSERT_GT(stepUntil([&] { return !ticket->isVisible(); }, 3 * kFramesPerSecond), 0);
    ASSERT_NE(map()->getBagAnimation(), nullptr);
    EXPECT_EQ(playing(map()->getBagAnimation()), "beibao2");
}

TEST_F(DecorationsTest, TheSpecialStageIntroductionsCrabWavesThriceAndItsLanternsIdle) {
    // Set before the map is built, so that the button tapped below leads to the special stage.
    UserData::getInstance()->unlockSPLevel();
    toMap();
    tap(centreOf(map()->getHomeWidget("tiao_zhan")));
    ASSERT_GT(stepUntil([&] { return running<StageSceneSP>() != nullptr; }, 5 * kFramesPerSecond), 0);
    // decoration() asks map() afresh on each call, so after the change of scene it searches the
    // special stage's container.
    eng::SkeletonAnimation* crab = decoration("xie");
    eng::SkeletonAnimation* lantern = decoration("denglong");
    eng::SkeletonAnimation* sign = decoration("zhaopai");
    ASSERT_NE(crab, nullptr);
    ASSERT_NE(lantern, nullptr);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(playing(lantern), "denglong_jingzhi");
    EXPECT_EQ(playing(sign), "zhaopai_jingzhi");
    EXPECT_EQ(playing(crab), "xie");
    const float wave = crab->findAnimation("xie2")->getDuration();
    ASSERT_GT(stepUntil([&] { return playing(crab) == "xie2"; }, 2 * kFramesPerSecond), 0) << "at 1.5 s";
    // stepUntil returns the number of frames it took, which is used here as a stopwatch: frames
    // divided by frames per second must come to three times the length of one "xie2", give or take
    // 0.1 s.
    int frames = stepUntil([&] { return playing(crab) == "xie"; }, 5 * kFramesPerSecond);
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(static_cast<float>(frames) / kFramesPerSecond, 3 * wave, 0.1f) << "three waves";
}

}  // namespace
}  // namespace larder::test
