#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/ListView.h"
#include "engine/media/ui/ScrollView.h"

using namespace eng;
using namespace eng::ui;
using Code = EventTouch::Code;

class ScrollListTest : public UiTest {
protected:
    // A 200 x 300 view at (0, 0) over a 200 x 1200 container.
    ScrollView* makeView() {
        ScrollView* v = ScrollView::create();
        v->setContentSize(Size(200, 300));
        v->setInnerContainerSize(Size(200, 1200));
        return v;
    }
    static Widget* item(float h) {
        Widget* w = Widget::create();
        w->setContentSize(Size(50, h));
        return w;
    }
};

TEST_F(ScrollListTest, JumpsPlaceTheContainerByPercent) {
    ScrollView* v = makeView();
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -900);  // the top shows first
    struct Case {
        float percent, y;
    };
    const std::vector<Case> cases = {{0, -900}, {100, 0}, {50, -450}, {-20, -900}, {250, 0}};
    for (const Case& c : cases) {
        v->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, c.y) << c.percent;
    }
    v->jumpToTop();
    EXPECT_FLOAT_EQ(v->getScrolledPercentVertical(), 0);
    v->jumpToBottom();
    EXPECT_FLOAT_EQ(v->getScrolledPercentVertical(), 100);

    v->setInnerContainerPosition(Vec2(-50, 100));  // kept within the view
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, 0));
    v->setInnerContainerSize(Size(100, 100));       // never smaller than the view
    EXPECT_EQ(v->getInnerContainerSize(), Size(200, 300));

    ScrollView* h = ScrollView::create();
    h->setDirection(ScrollView::Direction::HORIZONTAL);
    h->setContentSize(Size(100, 50));
    h->setInnerContainerSize(Size(500, 50));
    h->jumpToPercentHorizontal(25);
    EXPECT_FLOAT_EQ(h->getInnerContainerPosition().x, -100);
    h->jumpToRight();
    EXPECT_FLOAT_EQ(h->getInnerContainerPosition().x, -400);
}

TEST_F(ScrollListTest, TimedScrollEndsOnItsFrame) {
    ScrollView* v = makeView();
    std::vector<ScrollView::EventType> events;
    v->addEventListener([&](Ref*, ScrollView::EventType t) { events.push_back(t); });
    run(v);
    v->scrollToPercentVertical(100, 1.0f, false);
    EXPECT_TRUE(v->isAutoScrolling());
    for (int frame = 1; frame <= 8; ++frame) {
        Director::getInstance()->step(0.125f);
        if (frame == 4) {
            EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -450);  // evenly: half way at half time
        }
        if (frame < 8) {
            EXPECT_TRUE(v->isAutoScrolling()) << frame;
        }
    }
    EXPECT_FALSE(v->isAutoScrolling());
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, 0);
    EXPECT_EQ(events.back(), ScrollView::EventType::AUTOSCROLL_ENDED);

    v->scrollToTop(1.0f, true);
    for (int frame = 1; frame <= 4; ++frame) Director::getInstance()->step(0.125f);
    // Slowing down: past half way at half time (1 - 0.5^3 of the way).
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -900 * 0.875f);
    v->jumpToBottom();  // a jump ends the scroll
    EXPECT_FALSE(v->isAutoScrolling());
    Director::getInstance()->step(0.125f);
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, 0);
}

TEST_F(ScrollListTest, DragScrollsAndTakesTheTouchFromAButton) {
    ScrollView* v = makeView();
    Button* b = Button::create("btn_n.png");
    b->setPosition(100, 1100);  // shown at y 200 while the top is in view
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    v->addChild(b);
    EXPECT_EQ(b->getParent(), v->getInnerContainer());
    run(v);

    tap(100, 200);
    EXPECT_EQ(clicks, 1);

    touch(Code::Began, 100, 200);
    touch(Code::Moved, 100, 204);  // within the threshold: still the button's
    EXPECT_TRUE(b->isHighlighted());
    touch(Code::Moved, 100, 260);
    EXPECT_FALSE(b->isHighlighted());
    touch(Code::Moved, 100, 261);  // back over the (moved) button: still the view's drag
    EXPECT_FALSE(b->isHighlighted());
    touch(Code::Moved, 100, 260);
    touch(Code::Ended, 100, 260);
    EXPECT_EQ(clicks, 1);  // a drag is no click
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -900 + 60);  // the whole way from where it began

    // Dragging the view itself away from any button.
    touch(Code::Began, 20, 20);
    touch(Code::Moved, 20, 2000);
    touch(Code::Ended, 20, 2000);
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, 0);  // no further than the bottom
    // The button now sits above the view: clipped away, it takes no touch.
    EXPECT_GT(b->convertToWorldSpace(Vec2(20, 10)).y, 300);
    Vec2 p = b->convertToWorldSpace(Vec2(20, 10));
    tap(p.x, p.y);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollListTest, ListStacksItemsAndKeepsThemInOrder) {
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 100));
    list->setItemsMargin(10);
    Widget* a = item(40);
    Widget* b = item(40);
    Widget* c = item(40);
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(c);
    list->insertCustomItem(b, 1);
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(list->getIndex(b), 1);
    EXPECT_EQ(list->getIndex(Widget::create()), -1);
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 140));  // 3 x 40 + 2 x 10
    // From the top down, centred across (anchors in the middle).
    EXPECT_EQ(a->getPosition(), Vec2(100, 120));
    EXPECT_EQ(b->getPosition(), Vec2(100, 70));
    EXPECT_EQ(c->getPosition(), Vec2(100, 20));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -40);  // the top shows

    list->jumpToItem(2, Vec2(0, 0), Vec2(0, 0));  // the last item's bottom at the view's bottom
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
    list->jumpToItem(0, Vec2(0, 1), Vec2(0, 1));  // the first item's top at the view's top
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -40);

    RefPtr<Widget> keepB(b);
    list->removeItem(1);
    list->removeItem(7);  // out of range: nothing
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(c->getPosition(), Vec2(100, 30));  // restacked from the top of the view: 2 x 40 + 10 fits
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 100));
    list->setGravity(ListView::Gravity::LEFT);
    EXPECT_FLOAT_EQ(a->getPositionX(), 25);

    // Taken out behind the list's back: no item any more, and the rest restack.
    c->removeFromParent();
    EXPECT_EQ(list->getIndex(c), -1);
    ASSERT_EQ(list->getItems().size(), 1u);
    list->doLayout();
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 100));
    list->pushBackCustomItem(c);
    ASSERT_EQ(list->getItems().size(), 2u);

    Button* model = Button::create("btn_n.png");
    model->setName("model");
    list->setItemModel(model);
    list->pushBackDefaultItem();
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(list->getItem(2)->getName(), "model");
    EXPECT_NE(list->getItem(2), model);  // a copy of the model
    list->removeLastItem();
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
}

// A row that does not swallow lets the list claim the same touch; the drag
// must move the list once, not once per listener, and the row gets no click.
TEST_F(ScrollListTest, NonSwallowingRowDragsTheListOnce) {
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 100));
    int rowClicks = 0;
    for (int i = 0; i < 6; ++i) {
        Layout* row = Layout::create();
        row->setContentSize(Size(200, 50));
        row->setTouchEnabled(true);
        row->setSwallowTouches(false);
        row->addClickEventListener([&](Ref*) { ++rowClicks; });
        list->pushBackCustomItem(row);
    }
    run(list);
    ASSERT_FLOAT_EQ(list->getInnerContainerPosition().y, -200);
    // y 50 is the edge between two rows: both claim the touch, and the list too.
    touch(Code::Began, 100, 50);
    touch(Code::Moved, 100, 70);
    touch(Code::Moved, 100, 90);
    touch(Code::Ended, 100, 90);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -160);
    EXPECT_EQ(rowClicks, 0);
    tap(100, 60);
    EXPECT_EQ(rowClicks, 1);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -160);  // a tap moves nothing

    // The same with the list not taking touches itself: the rows' reports move it, once.
    list->setTouchEnabled(false);
    touch(Code::Began, 100, 40);  // the edge between two rows again
    touch(Code::Moved, 100, 70);
    touch(Code::Ended, 100, 70);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -130);
    EXPECT_EQ(rowClicks, 1);
}

TEST_F(ScrollListTest, ScrollToItemIsTimed) {
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 100));
    for (int i = 0; i < 10; ++i) list->pushBackCustomItem(item(50));
    run(list);
    list->scrollToItem(9, Vec2(0, 0), Vec2(0, 0), 0.5f);
    Director::getInstance()->step(0.25f);
    EXPECT_TRUE(list->isAutoScrolling());
    Director::getInstance()->step(0.25f);
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
}
