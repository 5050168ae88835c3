// The loading screen: one picture of three, the preloaded effects, and the
// way on into the level.
#include <set>

#include "FlowTestSupport.h"
#include "data/DBCManage.h"
#include "scenes/LoadingScene.h"

namespace larder::test {
namespace {

// Checks the loading screen in three separate parts: the choice of one visible picture, the
// preloading of marked effects, and the scene built from its layout. The choice is tried on bare
// nodes under fixed random seeds. The preloading is compared with a count taken from the effect
// table itself, and the last test creates the scene and looks for a single visible picture.
TEST_F(FlowTest, TheLoadingScreenShowsExactlyOneOfItsPicturesAndEachInTurnCanCome) {
    start();
    std::set<std::string> seen;
    // Fixed seeds make the draws repeatable. With even odds, a given picture would be missing from
    // 40 draws about once in eleven million.
    for (long seed = 1; seed <= 40; ++seed) {
        ::srand48(seed);
        eng::Node* root = eng::Node::create();
        for (const char* name : {"1", "2", "3"}) root->addChild(eng::Node::create(), 0, name);
        const std::string chosen = LoadingScene::showOneLoadingPicture(root);
        int visible = 0;
        for (eng::Node* child : root->getChildren()) {
            visible += child->isVisible();
            if (child->isVisible()) {
                EXPECT_EQ(child->getName(), chosen);
            }
        }
        EXPECT_EQ(visible, 1);
        seen.insert(chosen);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"1", "2", "3"}));

    // With no pictures to choose from, the answer is an empty name.
    eng::Node* empty = eng::Node::create();
    EXPECT_EQ(LoadingScene::showOneLoadingPicture(empty), "");
}

TEST_F(FlowTest, TheLoadingScreenPreloadsTheMarkedEffectsOnly) {
    extractBefore("1");
    start();
    appInit();
    const DBC* table = DBCManage::getInstance()->getDataBase(15);
    ASSERT_NE(table, nullptr);
    int marked = 0;
    for (int row = 0; row < table->getRowCount(); ++row) marked += table->search(row, 2)->toInt() == 2;
    // Without this check, a table with no marked row would let the test pass by comparing 0 with
    // 0.
    ASSERT_GT(marked, 0);
    EXPECT_EQ(LoadingScene::preloadEffects(), marked);
    int preloads = 0;
    // The returned number is only the method's own account; the engine's request log shows what
    // was really asked for.
    for (const auto& r : eng::SimpleAudioEngine::getInstance()->getRequests())
        if (r.kind == eng::AudioRequest::Kind::PreloadEffect) {
            ++preloads;
            EXPECT_NE(r.file, "audio/audio_sfx/panel_close.wav") << "kind 0 is not preloaded";
        }
    EXPECT_EQ(preloads, marked);
}

}  // namespace
}  // namespace larder::test

namespace larder::test {
namespace {

TEST_F(FlowTest, TheLoadingScreenIsBuiltFromItsLayoutDocument) {
    start();
    LoadingScene* loading = LoadingScene::create();
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->getLayout(), nullptr);
    EXPECT_EQ(loading->getLayout()->getName(), "Loading2");
    int visible = 0;
    // The test never calls showOneLoadingPicture here, so creating the scene must already have
    // hidden the other two.
    for (const char* name : {"1", "2", "3"}) {
        eng::Node* picture = loading->getLayout()->getChildByName(name);
        ASSERT_NE(picture, nullptr) << name;
        visible += picture->isVisible();
    }
    EXPECT_EQ(visible, 1);
}

}  // namespace
}  // namespace larder::test
