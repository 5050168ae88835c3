// The caption over a finished level (a stand-in for the level-end screens):
// its lines fit the screen and stand centred, whatever the score's length.
#include <gtest/gtest.h>

#include <cmath>

#include "board/BoardTurnState.h"
#include "engine/core/Director.h"
#include "engine/media/Label.h"
#include "engine/media/TrueTypeFont.h"
#include "scenes/TemporaryGameResultCaption.h"

using larder::TemporaryGameResultCaption;

namespace {

class ResultCaptionTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Director::getInstance()->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll); }
    void TearDown() override {
        caption.reset();
        eng::TrueTypeFont::purgeCache();
        eng::Director::reset();
    }
    // The caption's label that holds `text` at the start of its first line.
    const eng::Label* labelStarting(const std::string& text) const {
        for (eng::Node* child : caption->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child); label && label->getString().rfind(text, 0) == 0)
                return label;
        return nullptr;
    }
    eng::RefPtr<TemporaryGameResultCaption> caption;
};

TEST_F(ResultCaptionTest, ASixDigitScoreAndItsRewardsStandOnTwoCentredLines) {
    larder::LevelOutcome outcome;
    outcome.ended = outcome.won = true;
    outcome.stars = 3;
    outcome.score = 123456;
    outcome.coins = 1500;
    outcome.ticketReward = true;
    caption = eng::RefPtr<TemporaryGameResultCaption>(TemporaryGameResultCaption::create(outcome, 3, nullptr));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->getDetail(), "3 of 3 stars, score 123456\n1500 coins, 5 tickets");
    const eng::Label* detail = labelStarting("3 of 3 stars");
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->getStringNumLines(), 2u) << "no word wraps onto a line of its own";
    EXPECT_EQ(detail->getLines()[0].text, "3 of 3 stars, score 123456");
    EXPECT_EQ(detail->getLines()[1].text, "1500 coins, 5 tickets");
    const float box = detail->getContentSize().width;
    for (const eng::Label::Line& line : detail->getLines()) {
        SCOPED_TRACE(line.text);
        EXPECT_LE(line.width, 720 - 80);
        // Centred: as much room on the left of the line as on its right.
        EXPECT_NEAR(line.origin.x, (box - line.width) / 2, 1.0f);
    }
    // And the whole caption stands on the screen's middle line.
    EXPECT_NEAR(detail->getPosition().x, 360, 0.5f);
}

TEST_F(ResultCaptionTest, AWinWithoutRewardsIsOneLine) {
    larder::LevelOutcome outcome;
    outcome.ended = outcome.won = true;
    outcome.stars = 1;
    outcome.score = 900;
    caption = eng::RefPtr<TemporaryGameResultCaption>(TemporaryGameResultCaption::create(outcome, 3, nullptr));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->getDetail(), "1 of 3 stars, score 900");
}

}  // namespace
