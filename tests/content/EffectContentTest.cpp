// The package holds every effect file the board reads, with the animation
// names the effects play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PackageMount.h"
#include "board/LevelRecord.h"
#include "board/MatchThreeChessBoard.h"
#include "engine/core/Scene.h"
#include "engine/core/Director.h"
#include "engine/media/TextureCache.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "util/SpineDataCache.h"

using namespace larder;

namespace {

// Loads the board's effect files through the engine's own loaders and compares what it finds with
// names and counts written in the tests. The suite mounts the package once and shares it, so a
// skeleton cached by one test may serve the next, and every test first asserts that the mount
// worked. The early tests look up animations, an event and particle files. The last one builds a
// real board, checks its effect pools, plays effects through the director's steps and expects the
// sweeps and bolts to come back.
class EffectContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mounted = mountBuiltPackage(); }
    // Order matters: the caches and the director are cleared while the package is still mounted,
    // and the tables, the archive and the FileUtils instance go last.
    static void TearDownTestSuite() {
        SpineDataCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::Director::reset();
        unmountBuiltPackage();
    }
    // Static because SetUpTestSuite, which sets it before the first test, is static too. A failed
    // ASSERT leaves just the test it stands in, so each test has to check this again.
    static bool mounted;

    // Missing names, "" when all are there.
    static std::string missing(const std::string& skeleton, const std::string& atlas,
                               const std::vector<std::string>& animations) {
        eng::SkeletonData* data = SpineDataCache::getInstance()->getSkeletonDataWithJson(skeleton, atlas, 1);
        // An unreadable skeleton also gives a non-empty string, so callers compare with "" and get
        // the loader's error in the failure message.
        if (!data) return skeleton + " unreadable: " + SpineDataCache::getInstance()->getLastError();
        std::string out;
        // Collects every absent name instead of stopping at the first. If "yan" exists and "fang"
        // does not, the result is " fang", with the leading space.
        for (const std::string& a : animations)
            if (!data->findAnimation(a)) out += " " + a;
        return out;
    }
};
bool EffectContentTest::mounted = false;

TEST_F(EffectContentTest, EffectSkeletonsHaveTheirAnimations) {
    ASSERT_TRUE(mounted);
    struct Case {
        const char* base;
        // Kept apart from base because a skeleton need not share its atlas's name: the
        // encouragement test below pairs lianji.json with wushuang.atlas.
        const char* atlas;
        std::vector<std::string> animations;
    };
    const Case cases[] = {
        {"Zhuan_hua", "Zhuan_hua", {"feng", "liang"}},
        {"qi_huo", "qi_huo", {"qi_huo_1", "qi_huo_2"}},
        {"bao", "bao", {"animation"}},
        {"Dao_guang", "Dao_guang", {"animation"}},
        {"3x3_5x5", "3x3_5x5", {"3x3", "5x5"}},
        {"Shan_dian", "Shan_dian", {"animation"}},
        {"Sheng_cheng", "Sheng_cheng", {"Shengcheng"}},
        {"beidong_jineng", "beidong_jineng", {"zi_beidong", "daoguang", "bingkuai", "shuijing"}},
        {"pu_tong", "pu_tong", {"animation"}},
        {"Jianshi", "Jianshi", {"yan", "fang"}},
        {"zhujue_xishou", "zhujue_xishou", {"animation"}},
        {"lianji2", "lianji2", {"chuxian", "xiaoshi"}},
        {"BT_fk", "BT_fk", {"BT_fk"}},
    };
    // EXPECT rather than ASSERT, so one run reports every broken skeleton and not just the first.
    for (const Case& c : cases)
        EXPECT_EQ(missing(std::string(c.base) + ".json", std::string(c.atlas) + ".atlas", c.animations), "")
            << c.base;
}

TEST_F(EffectContentTest, ComboBadgeTimesItsNumberWithAnEvent) {
    ASSERT_TRUE(mounted);
    eng::SkeletonData* data = SpineDataCache::getInstance()->getSkeletonDataWithJson("lianji2.json", "lianji2.atlas", 1);
    ASSERT_NE(data, nullptr);
    const eng::Animation* entrance = data->findAnimation("chuxian");
    ASSERT_NE(entrance, nullptr);
    EXPECT_FALSE(entrance->getEvents().empty()) << "the combo number shows on the badge's event";
}

TEST_F(EffectContentTest, EncouragementWordsExistOnTheirSkeleton) {
    ASSERT_TRUE(mounted);
    const DBC* table = DBCManage::getInstance()->getDataBase(larder::MatchThreeChessBoard::kEncourageTable);
    ASSERT_NE(table, nullptr);
    std::vector<std::string> words;
    // The animation names come from column 3 of the table, so a new row is checked without
    // touching this test. Null cells are skipped, and a repeated name is merely looked up twice.
    for (int row = 0; row < table->getRowCount(); ++row)
        if (const char* name = table->getString(row, 3)) words.push_back(name);
    // With no words, missing() would have nothing to look for and return "", and the test would
    // pass without checking anything.
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(missing("lianji.json", "wushuang.atlas", words), "");
}

TEST_F(EffectContentTest, EffectParticlesRead) {
    ASSERT_TRUE(mounted);
    for (const char* name : {"huoqiu.plist", "xingxing.plist", "hecheng.plist", "xing_shou.plist", "paopao.plist",
                             "xing.plist", "diandian.plist", "xingxingshou.plist"}) {
        // Declared inside the loop so that one file's error text cannot show up under the next
        // file's name.
        std::string error;
        eng::RefPtr<eng::ParticleSystemQuad> p(eng::ParticleSystemQuad::create(name, &error));
        EXPECT_TRUE(p) << name << ": " << error;
    }
}

TEST_F(EffectContentTest, ALevelMakesItsEffectsFromThePackageAndGetsThemBack) {
    ASSERT_TRUE(mounted);
    const DBC* levels = DBCManage::getInstance()->getDataBase(4);
    ASSERT_NE(levels, nullptr);
    larder::LevelRecord record;
    std::string error;
    ASSERT_TRUE(larder::LevelRecord::fromTable(*levels, 1, record, &error)) << error;
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    larder::MatchThreeChessBoard* board = larder::MatchThreeChessBoard::create(nullptr, nullptr, nullptr, record, 3);
    ASSERT_NE(board, nullptr) << larder::MatchThreeChessBoard::getLastError();
    // The board joins the running scene, so the director's steps further down drive its effects.
    scene->addChild(board);
    const larder::BoardEffectPools& fx = board->effects();
    struct Case {
        const eng::Node* pool;
        std::size_t count;
    };
    // Each pool is paired with the number of child nodes it must hold right after the board is
    // created, before any effect is played.
    const Case pools[] = {{fx.fireBalls, 15},   {fx.sparkles, 15},  {fx.merges, 5},         {fx.energyStars, 20},
                          {fx.bubbles, 20},     {fx.stars, 20},     {fx.dots, 20},          {fx.collectTrails, 50},
                          {fx.changeArrows, 5}, {fx.conversions, 5}, {fx.releaseGlows, 10}, {fx.bursts, 18},
                          {fx.sweeps, 10},      {fx.areas, 10},     {fx.bolts, 10},         {fx.births, 10},
                          {fx.passiveBalls, 3}, {fx.removeFlashes, 20}, {fx.victoryTiles, 5}};
    int k = 0;
    for (const Case& c : pools) {
        ASSERT_NE(c.pool, nullptr) << "pool " << k;
        EXPECT_EQ(c.pool->getChildrenCount(), c.count) << "pool " << k++;
    }
    for (const eng::SkeletonAnimation* absorb : fx.heroAbsorb) EXPECT_NE(absorb, nullptr);
    ASSERT_NE(fx.comboBadge, nullptr);
    ASSERT_NE(board->getEncourageSkeleton(), nullptr);

    // A busy moment: every sweep of a full-screen clear, a bolt, a combo of
    // five with its word; when it has played out, every pool is full again.
    board->playFullScreenLinearEffect();
    eng::SkeletonAnimation* bolt = board->getOneLighting({40, 40}, {400, 400});
    ASSERT_NE(bolt, nullptr);
    bolt->setVisible(true);
    // Played without looping, so the animation can end. The last check below expects no bolt to be
    // still in use.
    bolt->setAnimation(0, "animation", false);
    for (int i = 0; i < 5; ++i) board->showCombo(true, 1);
    EXPECT_TRUE(fx.comboBadge->isVisible());
    // 30 steps of 0.125 make 3.75 seconds of game time. The step is exact in binary, so no
    // rounding error builds up.
    for (int f = 0; f < 30; ++f) eng::Director::getInstance()->step(0.125f);
    board->hideCombo();
    // Checked before another frame is stepped: the word has to be showing as soon as hideCombo()
    // returns. The next 60 steps give it 7.5 seconds to disappear.
    EXPECT_TRUE(board->getEncourageSkeleton()->isVisible());
    for (int f = 0; f < 60; ++f) eng::Director::getInstance()->step(0.125f);
    EXPECT_FALSE(fx.comboBadge->isVisible());
    EXPECT_FALSE(board->getEncourageSkeleton()->isVisible());
    // At least 10, the size the pool started with, so a pool that has grown passes too. The empty
    // used list on the next line shows that no sweep is still out.
    EXPECT_GE(fx.sweeps->getFreeNodes().size(), 10u);
    EXPECT_TRUE(fx.sweeps->getUsedNodes().empty());
    EXPECT_TRUE(fx.bolts->getUsedNodes().empty());
}

}  // namespace
