// The experimental scrolling selector: items settle exactly on their
// targets from either side, the layout around the selection, and finger
// moves of whole 80-point steps.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "map/StageScrollBaseLayer.h"

namespace larder::test {
namespace {

// The comparison is exact, so coming close is not enough. The pairs run both ways, cross zero with
// 400 and -500, and end with a gap of only 3, where a step that shrinks with the distance could
// stop short.
TEST(StageScrollTest, AnItemSettlesOnItsTargetFromAboveAndFromBelow) {
    struct Case {
        float from, to;
    };
    for (const Case& c : {Case{0, 250}, Case{250, 0}, Case{400, -500}, Case{-500, 400}, Case{3, 0}, Case{0, 3}}) {
        float v = c.from;
        int steps = 0;
        // The limit of 200 turns a stalled approach into a failed check instead of an endless
        // loop.
        while (v != c.to && steps < 200) {
            v = StageBaseItemNode::approach(v, c.to, 4);
            ++steps;
        }
        EXPECT_EQ(v, c.to) << c.from << " -> " << c.to << " stalled";
        EXPECT_LT(steps, 60);
    }
}

class StageScrollLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        layer = new Probe();
        ASSERT_TRUE(layer->init());
        layer->autorelease();
        // The item count and the start index are set before showItems(), and the layer joins the
        // scene only once it is filled.
        layer->setStageTotalNum(10);
        layer->setInitIndex(0);
        layer->showItems();
        layer->setDeterminJump();
        scene->addChild(layer);
        eng::Director::getInstance()->step(1.0f / 64);
    }
    void TearDown() override { eng::Director::reset(); }
    struct Probe : StageScrollBaseLayer {};
    // A single Moved event carries the whole distance, so the layer has to turn one jump into
    // several steps. x stays at 360, which makes the drag purely vertical.
    void drag(float fromY, float toY) {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchTouch(eng::EventTouch::Code::Began, 1, {360, fromY});
        d->dispatchTouch(eng::EventTouch::Code::Moved, 1, {360, toY});
        d->dispatchTouch(eng::EventTouch::Code::Ended, 1, {360, toY});
    }
    eng::Scene* scene = nullptr;
    Probe* layer = nullptr;
};

TEST_F(StageScrollLayerTest, TheFarItemsWaitSmallAndHiddenAtTheLastAnchor) {
    ASSERT_EQ(layer->getSelectedIndex(), 0);
    const auto& items = layer->getItems();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0]->getEndPos(), layer->getAnchors()[1]);
    EXPECT_FLOAT_EQ(items[0]->getEndScale(), 1.0f);
    EXPECT_FLOAT_EQ(items[5]->getEndScale(), 0.1f);
    // Item 0 is selected and sits at anchor 1. Items 6 to 9 all share anchor 6 and the scale item
    // 5 already has, and differ from it by being hidden.
    for (int i = 6; i < 10; ++i) {
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->getEndPos(), layer->getAnchors()[6]) << i;
        EXPECT_FLOAT_EQ(items[static_cast<std::size_t>(i)]->getEndScale(), 0.1f) << i;
        EXPECT_FALSE(items[static_cast<std::size_t>(i)]->isVisible()) << i;
    }
}

TEST_F(StageScrollLayerTest, AFingerMovesTheSelectionByWholeSteps) {
    std::vector<int> changes;
    layer->setOnScrollChange([&](int i) { changes.push_back(i); });
    layer->setSelectedIndex(3);
    // 170 / 80 gives 2 whole steps, so 3 becomes 5. A falling y raises the index.
    drag(600, 600 - 170);  // downwards: two steps on
    EXPECT_EQ(layer->getSelectedIndex(), 5);
    // The 10 points left over from the last drag are not carried on: 10 + 79 would have made a
    // step.
    drag(600, 600 - 79);  // short of a step
    EXPECT_EQ(layer->getSelectedIndex(), 5);
    // Exactly 80 points count as a full step.
    drag(600, 600 + 80);  // upwards: one back
    EXPECT_EQ(layer->getSelectedIndex(), 4);
    // Ten steps from 4 would be 14, while the last index is 9. The move is refused whole, not cut
    // down to 9.
    drag(600, 600 - 800);  // past the last item: refused
    EXPECT_EQ(layer->getSelectedIndex(), 4);
    layer->setSelectedIndex(4);  // the current one: no change
    layer->setSelectedIndex(10);
    // Only real changes are reported, with the direct set to 3 among them. The short drag, the
    // refused one, the repeated 4 and the invalid 10 leave no entry.
    EXPECT_EQ(changes, (std::vector<int>{3, 5, 4}));
}

}  // namespace
}  // namespace larder::test
