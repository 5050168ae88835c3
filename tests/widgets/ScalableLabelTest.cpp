/*
 * Checks a text label whose stretched background follows the size of the text. The tests compare
 * the label, the background and the node itself, since size and opacity have to stay in step
 * across all three. Sizes are checked relative to the measured text, so no glyph widths are
 * written down.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/media/Label.h"
#include "util/ScalableLabel.h"

using larder::ScalableLabel;

class ScalableLabelTest : public WidgetTest {
protected:
    static std::string font() { return eng::Label::getSystemFontFile(); }
};

TEST_F(ScalableLabelTest, BackgroundKeepsThePictureMarginsRoundTheText) {
    ScalableLabel* l = ScalableLabel::create("tip.png", eng::Rect(20, 20, 20, 20), "Hello", font(), 500);
    ASSERT_NE(l, nullptr);
    const eng::Size text = l->getLabel()->getContentSize();
    EXPECT_GT(text.width, 0);
    // The margins add 20 on each side, 40 per axis; the label's bottom left corner at (20, 20)
    // leaves the other 20 at the right and top.
    EXPECT_EQ(l->getBackground()->getContentSize(), text + eng::Size(40, 40));
    EXPECT_EQ(l->getContentSize(), l->getBackground()->getContentSize());
    EXPECT_EQ(l->getLabel()->getPosition(), eng::Vec2(20, 20));
    EXPECT_EQ(l->getLabel()->getAnchorPoint(), eng::Vec2::ANCHOR_BOTTOM_LEFT);
    EXPECT_EQ(l->getBackground()->getAnchorPoint(), eng::Vec2::ANCHOR_MIDDLE_TOP);
    // No font size is passed to create, so this is the default.
    EXPECT_EQ(l->getLabel()->getFontSize(), 32);
    // A longer text wraps at the maximum line width and the background follows.
    l->setString("a much longer text that cannot fit on a single line of this width at all, no");
    EXPECT_GE(l->getLabel()->getStringNumLines(), 2u);
    EXPECT_LE(l->getLabel()->getContentSize().width, 500);
    EXPECT_EQ(l->getBackground()->getContentSize(), l->getLabel()->getContentSize() + eng::Size(40, 40));
}

TEST_F(ScalableLabelTest, OpacityReachesBackgroundLabelAndNode) {
    ScalableLabel* l = ScalableLabel::create("tip.png", eng::Rect(20, 20, 20, 20), "Hi", font(), 500);
    ASSERT_NE(l, nullptr);
    l->setOpacity(90);
    EXPECT_EQ(l->getOpacity(), 90);
    EXPECT_EQ(l->getBackground()->getOpacity(), 90);
    EXPECT_EQ(l->getLabel()->getOpacity(), 90);
}

TEST_F(ScalableLabelTest, MissingBackgroundOrFontYieldsNothing) {
    // Each call has just one missing file, so the null result can be traced to it.
    EXPECT_EQ(ScalableLabel::create("absent.png", eng::Rect(1, 1, 1, 1), "x", font(), 100), nullptr);
    EXPECT_EQ(ScalableLabel::create("tip.png", eng::Rect(1, 1, 1, 1), "x", "absent.ttf", 100), nullptr);
}
