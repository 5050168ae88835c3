// The bag and the item description with the shipped package: which cells
// show what, a tap on a cell and the description it opens (its texts, its
// use button, its bubble around them and its arrow at the cell), and using
// a ticket item from it, refused while the tickets are full.
#include <string>
#include <vector>

#include "PanelTestSupport.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/Widget.h"
#include "panels/BagPanel.h"
#include "panels/CustomEvents.h"
#include "panels/ItemDescriptionPanel.h"
#include "panels/Items.h"
#include "panels/PanelWidgets.h"

namespace larder::test {
namespace {

// The fixture holds one BagPanel and records four events through PanelTest. Tests reach the panel
// by sending events or calling its callbacks, then compare its widgets with the profile in
// UserData and with the payloads that onEvent has kept. The UserData instance is shared, so a test
// sets the items it needs before the bag reads them.
class BagPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        bag_ = add(BagPanel::create());
        record({events::kItemDesc, events::kShowFullTicketTip, events::kShowUseItemAnim, events::kUpdateBag});
    }
    // The latest description replaces the one before it, while used items pile up in a list, so a
    // test can tell one use from two.
    void onEvent(const std::string& name, eng::EventCustom* e) override {
        if (name == events::kItemDesc) desc_ = events::payloadRecord<events::ItemDescData>(e);
        if (name == events::kShowUseItemAnim) used_.push_back(events::payloadRecord<events::UseItemAnimData>(e).itemId);
    }
    // The half second lets the opening play out before isOpen is asked. A failed ASSERT here
    // returns from this helper alone; the calling test runs on.
    void open() {
        events::send(events::kShowBag);
        seconds(0.5f);
        ASSERT_TRUE(bag_->isOpen());
    }
    // A widget that is missing or is not a Text gives "?", so the comparison in the test fails
    // with a readable value and no null is dereferenced.
    std::string text(eng::Node* root, const char* name) {
        auto* t = dynamic_cast<eng::ui::Text*>(findWidget(root, name));
        return t != nullptr ? t->getString() : "?";
    }
    ItemDescriptionPanel* desc() { return bag_->getDescription(); }

    BagPanel* bag_ = nullptr;
    events::ItemDescData desc_;
    std::vector<int> used_;
};

TEST_F(BagPanelTest, TheCellsShowTheOwnedItemsInTheBagsOrderAndTheRestStayEmpty) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> owned;  // (item, count)
        std::vector<std::pair<int, int>> cells;  // what the cells show, in order
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"boosters after tickets whatever the profile's order",
         {{items::kEnergy, 2}, {items::kTicket5, 1}, {items::kAddStep, 4}, {items::kInfinitiTicket, 1}},
         {{items::kTicket5, 1}, {items::kInfinitiTicket, 1}, {items::kAddStep, 4}, {items::kEnergy, 2}}},
        {"gold and diamonds stay out", {{items::kGold, 500}, {items::kDiamond, 9}, {items::kTicket1, 3}},
         {{items::kTicket1, 3}}},
        {"all seven", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 7}, {8, 8}, {9, 9}},
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 7}, {8, 8}, {9, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *UserData::getInstance() = UserData();
        // The counts of all seven bag items are set to 0 by hand, so a case owns just what its
        // list says, whatever a new UserData starts with.
        for (int id : {1, 2, 3, 4, 7, 8, 9}) UserData::getInstance()->setItem(id, 0);
        for (auto [id, n] : c.owned) UserData::getInstance()->setItem(id, n);
        // Nothing closes the bag between cases, so from the second case on it is already open. No
        // frame is stepped before the cells are read either: they must be filled while these two
        // events are being handled.
        events::send(events::kShowBag);
        events::send(events::kUpdateBag);
        // The loop covers the cells past the expected list too, which catches leftovers. The
        // second case fills four cells and the third expects one, so cells 1 to 3 must have been
        // emptied again.
        for (int k = 0; k < BagPanel::kCells; ++k) {
            SCOPED_TRACE(k);
            eng::ui::Widget* cell = bag_->getCell(k);
            ASSERT_NE(cell, nullptr);
            auto* icon = dynamic_cast<eng::ui::ImageView*>(findWidget(cell, "icon"));
            ASSERT_NE(icon, nullptr);
            if (static_cast<std::size_t>(k) < c.cells.size()) {
                const auto [id, n] = c.cells[static_cast<std::size_t>(k)];
                EXPECT_EQ(cell->getTag(), id);
                EXPECT_TRUE(cell->isTouchEnabled());
                EXPECT_TRUE(icon->isVisible());
                // The picture is compared by file name with the one Items gives for the same id,
                // so the cell's tag, icon and count all have to belong to one item.
                EXPECT_EQ(icon->getTextureFile(), items::getItemImageName(id, false));
                EXPECT_EQ(text(cell, "shu_liang"), std::to_string(n));
            } else {
                EXPECT_FALSE(cell->isTouchEnabled()) << "an empty cell does not answer";
                EXPECT_FALSE(icon->isVisible());
                EXPECT_FALSE(findWidget(cell, "shu_liang")->isVisible());
            }
        }
    }
}

TEST_F(BagPanelTest, ACellTapDescribesItsItemAboveTheCell) {
    UserData::getInstance()->setItem(items::kSameColor, 2);
    UserData::getInstance()->setItem(items::kTicket5, 1);
    open();
    eng::ui::Widget* cell = bag_->getCell(1);  // the rainbow spoon, after the five tickets
    // The callback is called directly with the cell as sender, so no touch has to be aimed. The
    // event must go out within this call, as it is counted before any frame runs.
    bag_->itemCallback(cell);
    ASSERT_EQ(sent(events::kItemDesc), 1);
    EXPECT_EQ(desc_.itemId, items::kSameColor);
    const eng::Vec2 centre = cell->getWorldPosition();
    EXPECT_FLOAT_EQ(desc_.x, centre.x);
    // The cell's world position is taken as its middle, so half the height is added to reach the
    // upper edge, where the description's arrow is to point.
    EXPECT_NEAR(desc_.y, centre.y + cell->getContentSize().height / 2, 1) << "the top of the cell";
    seconds(0.5f);
    ASSERT_TRUE(desc()->isOpen());
    eng::Node* root = desc()->getLayout();
    EXPECT_EQ(text(root, "ming_zi"), items::getItemName(items::kSameColor));
    EXPECT_EQ(text(root, "gong_neng"), items::getItemDescription(items::kSameColor));
    EXPECT_FALSE(desc()->getWidget("shi_yong")->isVisible()) << "a booster is used in a level";
    // The bubble holds its texts and its arrow points at the cell.
    eng::Node* bubble = desc()->getWidget("di");
    const eng::Rect box = bubble->getBoundingBox();
    for (const char* name : {"ming_zi", "gong_neng"}) {
        // A bounding box is given in the parent's space. The texts are therefore held against 0
        // and the bubble's width and height, not against the bubble's own origin.
        const eng::Rect t = desc()->getWidget(name)->getBoundingBox();
        EXPECT_GE(t.origin.x, 0) << name;
        EXPECT_LE(t.origin.x + t.size.width, box.size.width) << name;
        EXPECT_GE(t.origin.y, 0) << name;
        EXPECT_LE(t.origin.y + t.size.height, box.size.height) << name;
    }
    // The point (20, 0) in the arrow's own space is its tip. Turned into world space, it has to
    // meet the position the event carried to within 2 units.
    const eng::Vec2 tip = desc()->getWidget("jian_tou")->convertToWorldSpace({20, 0});
    EXPECT_NEAR(tip.x, desc_.x, 2);
    EXPECT_NEAR(tip.y, desc_.y, 2);
    // The empty cells do nothing.
    bag_->itemCallback(bag_->getCell(5));
    // The count still includes the first tap, so 1 means that the empty cell sent nothing.
    EXPECT_EQ(sent(events::kItemDesc), 1);
}

TEST_F(BagPanelTest, ATicketItemIsUsedFromItsDescriptionUnlessTheTicketsAreFull) {
    struct Case {
        const char* what;
        int item, tickets;
        bool used;
        int ticketsAfter;
    };
    const Case cases[] = {
        {"five tickets with 10", items::kTicket5, 10, true, 15},
        {"one ticket with 30: full, the tip", items::kTicket1, 30, false, 30},
        {"the unlimited ticket even when full", items::kInfinitiTicket, 30, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the events and used items of the case before are
        // dropped; otherwise the counts of 1 and 0 below would not hold.
        sent_.clear();
        used_.clear();
        UserData* p = UserData::getInstance();
        p->setTicket(c.tickets, false);
        // Two are owned so that a use shows as exactly one taken: 2 becomes 1, and a refusal
        // leaves 2.
        p->setItem(c.item, 2);
        desc()->showFor(c.item, {360, 640});
        seconds(0.5f);
        ASSERT_TRUE(desc()->getWidget("shi_yong")->isVisible());
        desc()->useCallback();
        // Five tickets on top of 10 give 15. A single ticket at 30 is refused and changes nothing.
        // The unlimited ticket is accepted at 30 yet leaves the number alone, as its effect is not
        // a count.
        EXPECT_EQ(p->getTicket(), c.ticketsAfter);
        EXPECT_EQ(p->getItemCount(c.item), c.used ? 1 : 2);
        if (c.used) EXPECT_EQ(saved().getItemCount(c.item), 1) << "saved";
        if (c.used) {
            // No frame has run since useCallback, so the panel must hide within the call and not
            // through a closing animation.
            EXPECT_FALSE(desc()->isVisible()) << "hidden at once";
            EXPECT_EQ(used_, std::vector<int>{c.item}) << "the map flies it into the ticket counter";
            EXPECT_EQ(sent(events::kUpdateBag), 1);
            EXPECT_EQ(sent(events::kShowFullTicketTip), 0);
        } else {
            EXPECT_TRUE(desc()->isOpen());
            EXPECT_EQ(sent(events::kShowFullTicketTip), 1);
            EXPECT_TRUE(used_.empty());
        }
        // A refused use leaves the description open, so it is closed here before the next case
        // shows it for another item.
        desc()->closePanel(false, {});
    }
    // The last case used the unlimited ticket. Its ticket count stayed at 30, so this flag is
    // where the effect can be seen.
    EXPECT_TRUE(UserData::getInstance()->isUseInfinitiTicket());
}

}  // namespace
}  // namespace larder::test
