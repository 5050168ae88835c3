/*
 * Checks that a ProcessBar moves its current percent towards a target by a fixed step per frame
 * and hands the value to the bar it drives. Tests put it in the running scene and advance it with
 * step(), so expected values follow from frame counts. The fixture shows the value through a
 * callback, while one test uses the LoadingBar overload of create.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestSupport.h"
#include "engine/media/ProgressTimer.h"
#include "engine/media/Sprite.h"
#include "util/ProcessBar.h"

using larder::ProcessBar;

class ProcessBarTest : public WidgetTest {
protected:
    // The callback also records each value in shown, which lets a test tell a frame with no update
    // from one that repeats the same value.
    ProcessBar* make() {
        bar = eng::ProgressTimer::create(eng::Sprite::create("sheet.png"));
        bar->setType(eng::ProgressTimer::Type::BAR);
        ProcessBar* p = ProcessBar::create(bar, [this](float v) {
            shown.push_back(v);
            bar->setPercentage(v);
        });
        scene->addChild(p);
        return p;
    }
    eng::ProgressTimer* bar = nullptr;
    std::vector<float> shown;
};

TEST_F(ProcessBarTest, StepsTowardsTheTargetAndLandsOnIt) {
    ProcessBar* p = make();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getBarSize(), eng::Size(64, 32));
    p->setTargetPercent(50);
    p->setStep(4);
    step(12);
    EXPECT_FLOAT_EQ(p->getCurrentPercent(), 48);
    // A full step from 48 would give 52, so this frame is cut short at the target.
    step();
    EXPECT_FLOAT_EQ(p->getCurrentPercent(), 50);  // 13 frames
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
    step(5);
    EXPECT_FLOAT_EQ(p->getCurrentPercent(), 50);
}

TEST_F(ProcessBarTest, StopsAtAHundredAndResets) {
    ProcessBar* p = make();
    ASSERT_NE(p, nullptr);
    p->setTargetPercent(150);
    p->setStep(30);
    // The frames give 30, 60, 90 and then 100 rather than 120.
    step(4);
    EXPECT_FLOAT_EQ(p->getCurrentPercent(), 100);
    shown.clear();
    step(3);
    EXPECT_TRUE(shown.empty());  // full: the bar is left alone
    p->reset();
    EXPECT_FLOAT_EQ(p->getCurrentPercent(), 0);
    EXPECT_FLOAT_EQ(p->getTargetPercent(), 0);
    EXPECT_FLOAT_EQ(p->getStep(), 1);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    p->setTargetPercent(2);
    // reset() put the step back to 1, so the second frame reaches 2 and the third holds it.
    step(3);
    EXPECT_FLOAT_EQ(p->getCurrentPercent(), 2);
}

TEST_F(ProcessBarTest, DrivesALoadingBarWidget) {
    eng::ui::LoadingBar* widget = eng::ui::LoadingBar::create("sheet.png");
    ASSERT_NE(widget, nullptr);
    ProcessBar* p = ProcessBar::create(widget);
    ASSERT_NE(p, nullptr);
    scene->addChild(p);
    EXPECT_EQ(p->getBar(), widget);
    EXPECT_EQ(p->getBarSize(), widget->getContentSize());
    p->setTargetPercent(10);
    p->setStep(4);
    step(2);
    EXPECT_FLOAT_EQ(widget->getPercent(), 8);
    step();
    EXPECT_FLOAT_EQ(widget->getPercent(), 10);
}

TEST_F(ProcessBarTest, NeedsABarAndAWayToShowIt) {
    // The cast gives the null pointer the type that picks the LoadingBar overload.
    EXPECT_EQ(ProcessBar::create(static_cast<eng::ui::LoadingBar*>(nullptr)), nullptr);
    EXPECT_EQ(ProcessBar::create(nullptr, [](float) {}), nullptr);
    EXPECT_EQ(ProcessBar::create(eng::Node::create(), nullptr), nullptr);
}
