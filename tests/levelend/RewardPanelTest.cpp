// The reward panel with the shipped package on the headless director: what
// a list of rewards shows and when, its pages of nine (a longer list is
// shown in full, page by page), collecting a page, the first visit's pages
// that collect themselves, and a list that arrives while the panel is open.
// The host's flight is stood in for by sending its end ("ev_close_reward").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../content/PackageMount.h"
#include "../support/TempDir.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/Widget.h"
#include "panels/CustomEvents.h"
#include "panels/ItemCollect.h"
#include "panels/Items.h"
#include "panels/PanelWidgets.h"
#include "panels/RewardPanel.h"

namespace larder::test {
namespace {

// Checks a reward panel by stepping frames by hand and recording the two events it sends back,
// which pile up in collected_, cellsSent_ and next_. A test sends a list of rewards, lets time
// pass with seconds(), taps by calling the panel's callback and then sends the flight's end in the
// host's place. The order counts: a page can be collected only once its cells are out, and the
// next page or the next-panel event follows only after the flight's end.
constexpr float kDt = 1.0f / 64;

class RewardPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        ASSERT_TRUE(mountBuiltPackage());
        eng::FileUtils::getInstance()->setWritablePath(dir_.str());
        GameData::getInstance()->setFirstLoginFlag(false);
        eng::Scene* scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        panel_ = RewardPanel::create();
        scene->addChild(panel_);
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->addCustomEventListener(events::kItemsCollect, [this](eng::EventCustom* e) {
            // The payload lives only while the event is being sent, so the record is read here;
            // items and cells go into two lists in which the same index means the same page.
            const ItemCollectData data = events::payloadRecord<ItemCollectData>(e);
            collected_.push_back(data.items);
            cellsSent_.push_back(data.cells);
        });
        d->addCustomEventListener(events::kNextPanel, [this](eng::EventCustom*) { ++next_; });
        step();
    }
    void TearDown() override {
        // The flag sits in a singleton and outlasts the test, so the test that turns it on must
        // not leave it on for the next fixture.
        GameData::getInstance()->setFirstLoginFlag(false);
        unmountBuiltPackage();
        eng::Director::reset();
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kDt);
    }
    // Rounds to the nearest frame: 0.5 s is 32 frames and 0.7 s is 44.8, so 45. Without the added
    // half the cast would cut 0.7 s down to 44.
    static void seconds(float s) { step(static_cast<int>(s / kDt + 0.5f)); }
    static events::RewardList rewards(int n) {
        events::RewardList list;
        // Item ids go round from 1 to 9 while counts climb from 10: reward 0 is item 1 with count
        // 10, reward 9 is item 1 again with count 19.
        for (int i = 0; i < n; ++i) list.push_back({1 + i % 9, 10 + i});  // counts tell them apart
        return list;
    }
    void send(events::RewardList list) { events::sendRecord(events::kShowReward, list); }
    eng::ui::Widget* getButton() { return findWidget(panel_->getLayout(), "ling_qu"); }
    int visibleCells() {
        int n = 0;
        for (int k = 0; k < RewardPanel::kCells; ++k) n += panel_->getCell(k)->isVisible();
        return n;
    }
    std::string countIn(int k) {
        auto* label = dynamic_cast<eng::ui::Text*>(findWidget(panel_->getCell(k), "shu_liang"));
        return label != nullptr ? label->getString() : "?";
    }
    std::string iconIn(int k) {
        auto* icon = dynamic_cast<eng::ui::ImageView*>(findWidget(panel_->getCell(k), "icon"));
        return icon != nullptr ? icon->getTextureFile() : "?";
    }
    // The host's flight has ended.
    void flightEnds() { events::send(events::kCloseReward); }
    // Waits for the page's cells and its button, then taps the button.
    void collectPage() {
        // Waits long enough for a full page whatever the page holds: at 0.5 s and then 0.2 s a
        // cell, the ninth is out at 2.1 s and the wait is 2.8 s. The assertion below leaves only
        // this helper, hence the ASSERT_NO_FATAL_FAILURE around its calls.
        seconds(RewardPanel::kFirstReveal + RewardPanel::kRevealStep * RewardPanel::kCells + 0.5f);
        ASSERT_TRUE(getButton()->isVisible());
        panel_->getRewardCallback();
    }

    TempDir dir_{"reward-panel"};
    RewardPanel* panel_ = nullptr;
    std::vector<events::RewardList> collected_;
    std::vector<std::vector<eng::ui::Widget*>> cellsSent_;
    int next_ = 0;
};

TEST_F(RewardPanelTest, TheCellsComeOutOneByOneAndThenTheGetButton) {
    send({{items::kGold, 100}, {items::kDiamond, 10}, {items::kEnergy, 2}});
    ASSERT_TRUE(panel_->isOpen());
    EXPECT_EQ(visibleCells(), 0);
    EXPECT_FALSE(getButton()->isVisible());
    EXPECT_EQ(iconIn(0), items::getItemImageName(items::kGold, true));
    EXPECT_EQ(countIn(0), "100");
    EXPECT_EQ(iconIn(2), items::getItemImageName(items::kEnergy, true));
    EXPECT_EQ(countIn(2), "2");
    // Cell k comes out at 0.5 + 0.2 k s.
    const float at[] = {0.5f, 0.7f, 0.9f};
    float now = 0;
    for (int k = 0; k < 3; ++k) {
        // Looks two frames before and two after each due time. For cell 0 that is 30 frames (0.469
        // s) with nothing out, then 34 (0.531 s) with one. The time already spent is carried in
        // now, so rounding to whole frames stays inside the margin.
        seconds(at[k] - now - 2 * kDt);
        EXPECT_EQ(visibleCells(), k) << "before cell " << k;
        EXPECT_FALSE(getButton()->isVisible());
        seconds(4 * kDt);
        EXPECT_EQ(visibleCells(), k + 1) << "after cell " << k;
        now = at[k] + 2 * kDt;
    }
    EXPECT_TRUE(getButton()->isVisible()) << "the button with the last cell";
    seconds(RewardPanel::kButtonSeconds + 0.1f);
    EXPECT_FLOAT_EQ(getButton()->getScale(), 1.0f);
    EXPECT_TRUE(collected_.empty()) << "nothing flies before the tap";
}

TEST_F(RewardPanelTest, EveryRewardIsShownInPagesOfNine) {
    struct Case {
        int rewards;
        std::vector<int> pages;
    };
    const Case cases[] = {{1, {1}}, {9, {9}}, {10, {9, 1}}, {20, {9, 9, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards);
        collected_.clear();
        next_ = 0;
        const events::RewardList list = rewards(c.rewards);
        send(list);
        std::size_t first = 0;
        for (std::size_t p = 0; p < c.pages.size(); ++p) {
            SCOPED_TRACE(p);
            ASSERT_NO_FATAL_FAILURE(collectPage());
            EXPECT_EQ(visibleCells(), c.pages[p]);
            // For ten rewards the second page begins at first = 9, whose count is 10 + 9 = 19.
            EXPECT_EQ(countIn(0), std::to_string(list[first].second)) << "the page starts where the last ended";
            ASSERT_EQ(collected_.size(), p + 1);
            EXPECT_EQ(collected_.back(), events::RewardList(list.begin() + first, list.begin() + first + c.pages[p]));
            EXPECT_EQ(cellsSent_.back().size(), static_cast<std::size_t>(c.pages[p]));
            EXPECT_FALSE(getButton()->isVisible()) << "hidden while the page flies";
            first += static_cast<std::size_t>(c.pages[p]);
            EXPECT_EQ(next_, 0);
            flightEnds();
            if (p + 1 < c.pages.size()) {
                // No frame is stepped after the flight's end: the next page is set up while that
                // event is being sent.
                EXPECT_TRUE(panel_->isOpen()) << "the next page";
                EXPECT_EQ(visibleCells(), 0) << "its cells come out anew";
            }
        }
        EXPECT_EQ(first, list.size()) << "every reward was on a page";
        seconds(0.5f);
        EXPECT_FALSE(panel_->isVisible());
        EXPECT_EQ(next_, 1) << "the chain goes on once the panel has closed";
    }
}

TEST_F(RewardPanelTest, AFlownIconIsBackInItsPlaceOnTheNextPage) {
    send(rewards(10));
    ASSERT_NO_FATAL_FAILURE(collectPage());
    eng::Node* icon = findWidget(panel_->getCell(0), "icon");
    // The cells are used again from page to page, so what the flight did to an icon would still
    // show on page two; its place is noted before it is moved.
    const eng::Vec2 home = icon->getPosition();
    icon->setPosition(home + eng::Vec2(300, 300));  // as the flight leaves it
    icon->setVisible(false);
    flightEnds();
    EXPECT_EQ(icon->getPosition(), home);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(countIn(0), "19");
}

TEST_F(RewardPanelTest, OnTheFirstVisitEachPageCollectsItself) {
    GameData::getInstance()->setFirstLoginFlag(true);
    send(rewards(11));
    // 9 cells: the last at 0.5 + 0.2 * 8 = 2.1 s, collected 0.2 s later.
    seconds(2.1f + 0.1f);
    EXPECT_TRUE(collected_.empty());
    seconds(0.2f);
    ASSERT_EQ(collected_.size(), 1u);
    EXPECT_EQ(collected_[0].size(), 9u);
    EXPECT_FALSE(getButton()->isVisible()) << "no button to tap";
    flightEnds();
    // The second page has two cells: the last is out at 0.7 s and is collected at 0.9 s, inside
    // this 1.0 s.
    seconds(0.5f + 0.2f + 0.3f);
    ASSERT_EQ(collected_.size(), 2u);
    EXPECT_EQ(collected_[1].size(), 2u);
    flightEnds();
    seconds(0.5f);
    EXPECT_EQ(next_, 1);
}

TEST_F(RewardPanelTest, AListThatArrivesWhileOpenIsShownOnTheNextPage) {
    send(rewards(3));
    // At 0.6 s the first cell is out and the second, due at 0.7 s, is not, so the late list
    // arrives in the middle of the reveal.
    seconds(0.6f);
    const events::RewardList late{{items::kDiamond, 77}, {items::kGold, 55}};
    send(late);
    // The late rewards wait although the open page has six free cells; the page collected next
    // still holds its own three.
    EXPECT_EQ(panel_->getWaiting(), 2u);
    ASSERT_NO_FATAL_FAILURE(collectPage());
    EXPECT_EQ(collected_.back().size(), 3u);
    flightEnds();
    ASSERT_TRUE(panel_->isOpen());
    ASSERT_NO_FATAL_FAILURE(collectPage());
    EXPECT_EQ(collected_.back(), late);
    flightEnds();
    seconds(0.5f);
    EXPECT_EQ(next_, 1);
}

TEST_F(RewardPanelTest, ASecondTapAndAStrayFlightEndChangeNothing) {
    flightEnds();  // closed: nothing to do
    EXPECT_EQ(next_, 0);
    send(rewards(2));
    flightEnds();  // not collecting yet: the page stays
    EXPECT_TRUE(panel_->isOpen());
    ASSERT_NO_FATAL_FAILURE(collectPage());
    panel_->getRewardCallback();
    EXPECT_EQ(collected_.size(), 1u) << "one flight per page";
    flightEnds();
    flightEnds();
    seconds(0.5f);
    // Two flight ends were sent for one page; only one may move the chain on.
    EXPECT_EQ(next_, 1);
    send({});  // an empty list opens nothing
    EXPECT_FALSE(panel_->isVisible());
}

}  // namespace
}  // namespace larder::test
