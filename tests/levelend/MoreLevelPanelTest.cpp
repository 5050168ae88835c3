// The levels to replay for more stars, with the shipped package: which
// levels are offered and in what order, their pages of nine (and back to
// the first), the button each level gets, a tap that sends the map to the
// level, and the text that stands in when there is nothing to offer.
#include <string>
#include <vector>

#include "PanelTestSupport.h"
#include "engine/core/Value.h"
#include "data/GameText.h"
#include "engine/media/Label.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/TextAtlas.h"
#include "engine/media/ui/Widget.h"
#include "panels/CustomEvents.h"
#include "panels/MoreLevelPanel.h"
#include "panels/PanelWidgets.h"

namespace larder::test {
namespace {

using Candidates = std::vector<std::pair<int, int>>;

// The fixture records the event that sends the map to a level and keeps its payload. The panel is
// created in open() and not in SetUp, so a test first writes its level results to the profile and
// then opens the panel on them.
class MoreLevelPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        record({events::kScrollToLevel});
    }
    void onEvent(const std::string& name, eng::EventCustom* e) override {
        if (name == events::kScrollToLevel) scroll_ = events::payloadValue(e);
    }
    // The check is an EXPECT because the function returns the panel, which rules out ASSERT.
    MoreLevelPanel* open() {
        MoreLevelPanel* panel = add(MoreLevelPanel::create());
        events::send(events::kMoreLevel);
        seconds(0.5f);
        EXPECT_TRUE(panel->isOpen());
        return panel;
    }
    // The buttons carry their level id as tag: the plain number for a normal level, 10000 more for
    // a special one.
    static std::vector<int> shownIds(const MoreLevelPanel* panel) {
        std::vector<int> ids;
        for (const eng::ui::Widget* w : panel->getShown()) ids.push_back(w->getTag());
        return ids;
    }
    eng::Value scroll_;
};

TEST_F(MoreLevelPanelTest, OnlyLevelsShortOfTheirStarsAreOfferedFewestStarsFirst) {
    UserData* p = UserData::getInstance();
    p->setLevelResult(5, false, 2, 1000);
    p->setLevelResult(2, false, 1, 1000);
    p->setLevelResult(3, false, 3, 1000);  // all its stars (three-star level): not offered
    p->setLevelResult(7, false, 1, 1000);
    p->setLevelResult(4, true, 2, 1000);   // a special level
    p->setLevelResult(1, true, 1, 1000);
    p->setLevelResult(9, false, 0, 0);     // not won: not offered
    const Candidates got = MoreLevelPanel::collectCandidates();
    // Equal stars keep the order of collection: normal levels ascending, then special ones.
    const Candidates want = {{2, 1}, {7, 1}, {10001, 1}, {5, 2}, {10004, 2}};
    // Leaving out level 3 is right only if three stars are all it has, so the table is asked as
    // well.
    ASSERT_EQ(GameData::getMaxStar(3, false), 3);
    EXPECT_EQ(got, want);
}

TEST_F(MoreLevelPanelTest, TwentyLevelsShowInPagesOfNineNineAndTwoAndThenTheFirstAgain) {
    UserData* p = UserData::getInstance();
    for (int level = 1; level <= 20; ++level) p->setLevelResult(level, false, 1, 1000);
    MoreLevelPanel* panel = open();
    ASSERT_EQ(panel->getCandidates().size(), 20u);
    auto ids = [](int from, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(from + i);
        return out;
    };
    // Twenty levels make 9 + 9 + 2. All have one star, so they stay in ascending order, and the
    // fourth entry is the first page again after the wrap.
    const std::vector<std::vector<int>> pages = {ids(1, 9), ids(10, 9), ids(19, 2), ids(1, 9)};
    for (std::size_t k = 0; k < pages.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(shownIds(panel), pages[k]);
        for (std::size_t i = 0; i < panel->getShown().size(); ++i) {
            eng::ui::Widget* w = panel->getShown()[i];
            EXPECT_TRUE(w->isVisible());
            // At its place.
            eng::Node* place = findNode(panel->getLayout(), "Node_" + std::to_string(i + 1));
            EXPECT_LT(w->getWorldPosition().distance(place->getWorldPosition()), 1.0f) << i;
        }
        // The next page is read at the top of the loop with no frame in between, so the change has
        // to be complete when this call returns.
        panel->changeCallback();
    }
}

TEST_F(MoreLevelPanelTest, EachLevelGetsItsKindOfButtonItsNumberAndItsStars) {
    UserData* p = UserData::getInstance();
    int fourStar = 0;
    // The first four-star level is looked up in the table, so the test does not depend on a fixed
    // number.
    for (int level = 1; level <= 113 && fourStar == 0; ++level)
        if (GameData::getMaxStar(level, false) == 4) fourStar = level;
    ASSERT_NE(fourStar, 0) << "the shipped table has a four-star level";
    p->setLevelResult(fourStar, false, 3, 1000);
    p->setLevelResult(2, false, 2, 1000);
    p->setLevelResult(6, true, 1, 1000);
    MoreLevelPanel* panel = open();
    // One, two and three stars were earned, so this order follows from the sorting by stars and
    // the positions in want are settled.
    ASSERT_EQ(shownIds(panel), (std::vector<int>{10006, 2, fourStar}));
    struct Want {
        const char* picture;  // of the button's template
        std::string number;
        int stars, lit;
    };
    // The number on a special level's button is the bare 6, not the id 10006 in its tag.
    const Want want[] = {{"level_button_sp.png", "6", 3, 1}, {"level_button.png", "2", 3, 2},
                         {"level_button_4.png", std::to_string(fourStar), 4, 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        eng::ui::Widget* w = panel->getShown()[i];
        auto* button = dynamic_cast<eng::ui::Button*>(w);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getNormalFile(), want[i].picture);
        auto* digits = dynamic_cast<eng::ui::TextAtlas*>(findWidget(w, "guan_ka"));
        ASSERT_NE(digits, nullptr);
        EXPECT_EQ(digits->getString(), want[i].number);
        int shown = 0, lit = 0;
        // A template may lack the fourth star or hide it; both count as not shown. Lit stars are
        // counted among the visible ones, where isBright adds 1 or 0.
        for (int s = 1; s <= 4; ++s)
            if (eng::ui::Widget* star = findWidget(w, "Star_" + std::to_string(s)); star && star->isVisible()) {
                ++shown;
                lit += star->isBright();
            }
        EXPECT_EQ(shown, want[i].stars);
        EXPECT_EQ(lit, want[i].lit);
    }
}

TEST_F(MoreLevelPanelTest, ATapClosesThePanelAndSendsTheMapToTheLevel) {
    struct Case {
        bool special;
        int level;
    };
    for (const Case c : {Case{false, 12}, Case{true, 3}}) {
        SCOPED_TRACE(c.level);
        // Both cases need a profile with a single candidate, so the fixture is rebuilt by hand
        // before the level result is set.
        TearDown();
        SetUp();
        UserData::getInstance()->setLevelResult(c.level, c.special, 1, 1000);
        MoreLevelPanel* panel = open();
        ASSERT_EQ(panel->getShown().size(), 1u);
        panel->levelWidgetCallback(panel->getShown()[0]);
        EXPECT_FALSE(panel->isVisible()) << "closed at once";
        ASSERT_EQ(sent(events::kScrollToLevel), 1);
        // The type is settled before the payload is read as a map.
        ASSERT_EQ(scroll_.getType(), eng::Value::Type::Map);
        const eng::ValueMap& m = scroll_.asValueMap();
        // The level is sent without the 10000 of the tag, and "sp" says which kind it is: special
        // level 3 arrives as 3 with true, not as 10003.
        EXPECT_EQ(eng::valueAt(m, "lv").asInt(), c.level);
        EXPECT_EQ(eng::valueAt(m, "sp").asBool(), c.special);
        EXPECT_TRUE(eng::valueAt(m, "open").asBool());
    }
}

TEST_F(MoreLevelPanelTest, WithNothingToOfferGameTextThreeStandsInTheMiddle) {
    // One level is won with all its stars, so the list is empty although the profile is not.
    UserData::getInstance()->setLevelResult(1, false, 3, 1000);
    MoreLevelPanel* panel = open();
    EXPECT_TRUE(panel->getShown().empty());
    auto* label = dynamic_cast<eng::Label*>(panel->getNoneLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), getGameText(MoreLevelPanel::kNoneText));
    // Node_5 is the middle one of the nine places, so the text hangs where the fifth button would
    // be.
    EXPECT_EQ(label->getParent(), findNode(panel->getLayout(), "Node_5"));
    panel->changeCallback();  // nothing to page through
    EXPECT_TRUE(panel->getShown().empty());
}

}  // namespace
}  // namespace larder::test
