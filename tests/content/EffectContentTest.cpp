// The package holds every effect file the board reads, with the animation
// names the effects play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PackageMount.h"
#include "board/MatchThreeChessBoard.h"
#include "engine/core/Director.h"
#include "engine/media/TextureCache.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "util/SpineDataCache.h"

namespace {

class EffectContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mounted = mountBuiltPackage(); }
    static void TearDownTestSuite() {
        SpineDataCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::Director::reset();
        unmountBuiltPackage();
    }
    static bool mounted;

    // Missing names, "" when all are there.
    static std::string missing(const std::string& skeleton, const std::string& atlas,
                               const std::vector<std::string>& animations) {
        eng::SkeletonData* data = SpineDataCache::getInstance()->getSkeletonDataWithJson(skeleton, atlas, 1);
        if (!data) return skeleton + " unreadable: " + SpineDataCache::getInstance()->getLastError();
        std::string out;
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
    for (int row = 0; row < table->getRowCount(); ++row)
        if (const char* name = table->getString(row, 3)) words.push_back(name);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(missing("lianji.json", "wushuang.atlas", words), "");
}

TEST_F(EffectContentTest, EffectParticlesRead) {
    ASSERT_TRUE(mounted);
    for (const char* name : {"huoqiu.plist", "xingxing.plist", "hecheng.plist", "xing_shou.plist", "paopao.plist",
                             "xing.plist", "diandian.plist", "xingxingshou.plist"}) {
        std::string error;
        eng::RefPtr<eng::ParticleSystemQuad> p(eng::ParticleSystemQuad::create(name, &error));
        EXPECT_TRUE(p) << name << ": " << error;
    }
}

}  // namespace
