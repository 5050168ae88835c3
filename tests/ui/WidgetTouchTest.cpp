/*
 * Checks how a button and a check box answer touches, and which draw commands buttons, check
 * boxes, loading bars, text atlases and clipping panels produce. The touch tests share a fixture
 * that puts one button under a plain group in a running scene and has its handlers write clicks
 * and touch events into two vectors. A test sends touches through the dispatcher and then compares
 * those records, or the widget's state, with what it expects. The drawing checks need no scene:
 * they visit a widget with a local renderer and the identity transform, then read the commands it
 * collected. The last two tests do without the fixture, so they do their own set-up and clean-up.
 */
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/EventListener.h"
#include "engine/core/Renderer.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/CheckBox.h"
#include "engine/media/ui/Layout.h"
#include "engine/media/ui/LoadingBar.h"
#include "engine/media/ui/TextAtlas.h"

using namespace eng;
using namespace eng::ui;
using Code = EventTouch::Code;

class WidgetTouchTest : public UiTest {
protected:
    // A 40 x 20 button centred at (100, 100) inside a plain group.
    void SetUp() override {
        // The base set-up points the resource root at the layout fixtures, so it has to come
        // before the button loads its pictures.
        UiTest::SetUp();
        group = Node::create();
        button = Button::create("btn_n.png", "btn_p.png", "btn_d.png");
        ASSERT_NE(button, nullptr);
        button->setPosition(100, 100);
        button->addClickEventListener([this](Ref* sender) {
            clicks.push_back(sender);
        });
        button->addTouchEventListener([this](Ref*, Widget::TouchEventType t) { events.push_back(t); });
        group->addChild(button);
        run(group);
    }
    Node* group = nullptr;
    Button* button = nullptr;
    // Filled by the handlers across a whole test, so a test that loops over cases has to clear
    // them before each one.
    std::vector<Ref*> clicks;
    std::vector<Widget::TouchEventType> events;
};

// The button covers x 80 to 120 and y 90 to 110. So (80, 90) is its very corner and still counts
// as inside, while (60, 100) and (200, 100) lie clearly outside.
TEST_F(WidgetTouchTest, ClickNeedsTheTouchToBeginAndEndOnTheButton) {
    using T = Widget::TouchEventType;
    struct Case {
        const char* what;
        Vec2 began, moved, ended;
        bool clicked;
        std::vector<T> events;
    };
    const std::vector<Case> cases = {
        {"tap in the middle", {100, 100}, {101, 101}, {101, 101}, true, {T::BEGAN, T::MOVED, T::ENDED}},
        {"tap on the edge", {80, 90}, {80, 90}, {80, 90}, true, {T::BEGAN, T::MOVED, T::ENDED}},
        {"began outside", {60, 100}, {100, 100}, {100, 100}, false, {}},
        {"slid off before lifting", {100, 100}, {200, 100}, {200, 100}, false, {T::BEGAN, T::MOVED, T::CANCELED}},
        {"slid off and back", {100, 100}, {200, 100}, {100, 100}, true, {T::BEGAN, T::MOVED, T::ENDED}},
    };
    for (const Case& c : cases) {
        clicks.clear();
        events.clear();
        touch(Code::Began, c.began.x, c.began.y);
        touch(Code::Moved, c.moved.x, c.moved.y);
        // Needed for the slide off and back: the finger moves to (200, 100), then a second move
        // brings it to (100, 100) before it lifts. In the other cases the end equals the last move
        // and nothing more is sent.
        if (c.ended != c.moved) touch(Code::Moved, c.ended.x, c.ended.y);
        touch(Code::Ended, c.ended.x, c.ended.y);
        EXPECT_EQ(clicks.size(), c.clicked ? 1u : 0u) << c.what;
        // A missing click has already failed the count above; the check for empty keeps that
        // failure from reading past the end of the vector.
        if (c.clicked && !clicks.empty()) {
            EXPECT_EQ(clicks[0], button) << c.what;  // the sender is the button
        }
        // The slide back adds a second move; only the first and last events matter here.
        if (!c.events.empty() && !events.empty()) {
            EXPECT_EQ(events.front(), c.events.front()) << c.what;
            EXPECT_EQ(events.back(), c.events.back()) << c.what;
        } else {
            // Reached when either list is empty. A touch that began outside must leave no events,
            // and a case that expects some fails here if none came.
            EXPECT_EQ(events.size(), c.events.size()) << c.what;
        }
    }
}

TEST_F(WidgetTouchTest, NoTouchWhileHiddenDisabledOrOff) {
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    };
    const std::vector<Case> cases = {
        {"hidden itself", [&] { button->setVisible(false); }, [&] { button->setVisible(true); }},
        {"hidden parent", [&] { group->setVisible(false); }, [&] { group->setVisible(true); }},
        {"disabled", [&] { button->setEnabled(false); }, [&] { button->setEnabled(true); }},
        {"touch off", [&] { button->setTouchEnabled(false); }, [&] { button->setTouchEnabled(true); }},
    };
    for (const Case& c : cases) {
        clicks.clear();
        c.set();
        tap(100, 100);
        EXPECT_TRUE(clicks.empty()) << c.what;
        // The tap after the undo proves that the button works again. Without it, a state left over
        // from one case could make the next one pass for the wrong reason.
        c.undo();
        tap(100, 100);
        EXPECT_EQ(clicks.size(), 1u) << c.what << " (restored)";
    }
}

TEST_F(WidgetTouchTest, SwallowingHidesTheTouchFromWhatIsBehind) {
    int behind = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++behind;
        return true;
    };
    // With priority 1 the listener comes after the button. The three taps tell the cases apart:
    // swallowed by the button (0), passed on by it (1), and missing it altogether (2).
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    tap(100, 100);
    EXPECT_EQ(behind, 0);
    button->setSwallowTouches(false);
    tap(100, 100);
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(clicks.size(), 2u);
    tap(300, 300);  // missing the button reaches what is behind either way
    EXPECT_EQ(behind, 2);
}

TEST_F(WidgetTouchTest, LookFollowsTheState) {
    using S = Button::State;
    EXPECT_EQ(button->getState(), S::NORMAL);
    touch(Code::Began, 100, 100);
    EXPECT_EQ(button->getState(), S::PRESSED);
    EXPECT_NE(button->currentPiece().texture()->getPath().find("btn_p.png"), std::string::npos);
    touch(Code::Ended, 100, 100);
    EXPECT_EQ(button->getState(), S::NORMAL);

    auto drawn = [&](Node* n) {
        Renderer r;
        n->visit(r, AffineTransform::IDENTITY);
        // The commands are copied out because the renderer ends with this call.
        std::vector<RenderCommand> cmds(r.commands().begin(), r.commands().end());
        return cmds;
    };
    button->setEnabled(false);
    auto cmds = drawn(button);
    ASSERT_FALSE(cmds.empty());
    EXPECT_FALSE(cmds[0].grey);  // it has a disabled picture
    Button* plain = Button::create("btn_n.png");
    plain->setEnabled(false);
    cmds = drawn(plain);
    ASSERT_FALSE(cmds.empty());
    EXPECT_TRUE(cmds[0].grey);  // without one it greys the normal one
    // Enabled again first, so that the grey checked next comes from the brightness setting alone.
    plain->setEnabled(true);
    plain->setBright(false);
    EXPECT_TRUE(drawn(plain)[0].grey);
    plain->setBright(true);
    EXPECT_FALSE(drawn(plain)[0].grey);

    button->setEnabled(true);
    button->setPressedActionEnabled(true);
    touch(Code::Began, 100, 100);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.1f);  // zooms while pressed
    touch(Code::Ended, 100, 100);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
}

TEST_F(WidgetTouchTest, CheckBoxTurnsOverOnClickOnly) {
    CheckBox* box = CheckBox::create("box.png", "cross.png");
    // Well away from the button at (100, 100), so these taps reach the box and not the button.
    box->setPosition(300, 300);
    group->addChild(box);
    std::vector<CheckBox::EventType> seen;
    box->addEventListener([&](Ref* sender, CheckBox::EventType t) {
        EXPECT_EQ(sender, box);
        seen.push_back(t);
    });
    tap(300, 300);
    EXPECT_TRUE(box->isSelected());
    tap(300, 300);
    EXPECT_FALSE(box->isSelected());
    box->setSelected(true);  // by program: no event
    EXPECT_EQ(seen, (std::vector<CheckBox::EventType>{CheckBox::EventType::SELECTED, CheckBox::EventType::UNSELECTED}));
    Renderer r;
    box->visit(r, AffineTransform::IDENTITY);
    EXPECT_EQ(r.commands().size(), 2u);  // background and cross
    box->setSelected(false);
    // Commands pile up in the renderer from visit to visit; without the clear, the background
    // would be counted on top of the earlier two.
    r.clear();
    box->visit(r, AffineTransform::IDENTITY);
    EXPECT_EQ(r.commands().size(), 1u);
}

TEST_F(WidgetTouchTest, RemovedWidgetTakesNoMoreTouches) {
    // Holds the button while it has no parent, so that it can be added again and still be asked
    // for its parent after the last click removes it.
    RefPtr<Button> keep(button);
    button->removeFromParent();
    tap(100, 100);
    EXPECT_TRUE(clicks.empty());
    group->addChild(button);
    tap(100, 100);
    EXPECT_EQ(clicks.size(), 1u);
    // A click that removes its own button does not crash the dispatch.
    button->addClickEventListener([&](Ref*) { button->removeFromParent(); });
    tap(100, 100);
    EXPECT_EQ(button->getParent(), nullptr);
}

TEST(WidgetDrawing, BarsAndAtlasesDrawTheRightPart) {
    FileUtils::getInstance()->setDefaultResourceRootPath(std::string(LARDER_TEST_DATA) + "/layout/");
    struct Case {
        float percent;
        LoadingBar::Direction dir;
        float x0, x1;
    };
    // The picture is 100 wide. Filling 40 percent from the left spans 0 to 40; from the right it
    // starts at 100 - 40 = 60 and runs to 100.
    const std::vector<Case> cases = {
        {40, LoadingBar::Direction::LEFT, 0, 40},
        {40, LoadingBar::Direction::RIGHT, 60, 100},
        {150, LoadingBar::Direction::LEFT, 0, 100},  // kept to 100
        {-5, LoadingBar::Direction::LEFT, 0, 0},     // kept to 0: nothing drawn
    };
    for (const Case& c : cases) {
        LoadingBar* bar = LoadingBar::create("bar.png");
        ASSERT_NE(bar, nullptr);
        // With the anchor in the corner, vertex positions count from the bar's left edge and can
        // be compared with x0 and x1 directly.
        bar->setAnchorPoint(Vec2(0, 0));
        bar->setDirection(c.dir);
        bar->setPercent(c.percent);
        Renderer r;
        bar->visit(r, AffineTransform::IDENTITY);
        // An empty bar issues no command, so there is no first command to look into.
        if (c.x1 == c.x0) {
            EXPECT_TRUE(r.commands().empty());
            continue;
        }
        ASSERT_EQ(r.commands().size(), 1u);
        const auto& v = r.commands()[0].vertices;
        EXPECT_FLOAT_EQ(v[0].position.x, c.x0);
        EXPECT_FLOAT_EQ(v[1].position.x, c.x1);
        EXPECT_FLOAT_EQ(v[0].uv.x, c.x0 / 100);  // the picture is cut, not squeezed
        EXPECT_FLOAT_EQ(v[1].uv.x, c.x1 / 100);
    }

    TextAtlas* atlas = TextAtlas::create("30", "num.png", 8, 12, "0");
    ASSERT_NE(atlas, nullptr);
    atlas->setAnchorPoint(Vec2(0, 0));
    Renderer r;
    atlas->visit(r, AffineTransform::IDENTITY);
    ASSERT_EQ(r.commands().size(), 1u);
    const auto& v = r.commands()[0].vertices;
    // Four vertices for each glyph: the second one starts at v[4], and v[5] is its right edge, at
    // 2 x 8 = 16. The sheet is 80 wide, so '3' starts at 24 / 80 = 0.3.
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FLOAT_EQ(v[0].uv.x, 3 * 8 / 80.0f);  // '3' is the fourth glyph
    EXPECT_FLOAT_EQ(v[4].uv.x, 0);              // '0' the first
    EXPECT_FLOAT_EQ(v[5].position.x, 16);
    atlas->setString("3x");  // a character outside the map takes its place, drawn as nothing
    // Two cells of 8 still make a width of 16, though only the '3' adds its four vertices below.
    EXPECT_EQ(atlas->getContentSize(), Size(16, 12));
    r.clear();
    atlas->visit(r, AffineTransform::IDENTITY);
    EXPECT_EQ(r.commands()[0].vertices.size(), 4u);
    EXPECT_EQ(TextAtlas::create("1", "num.png", 0, 12, "0")->getString(), "");  // refused glyph size
    Director::reset();
    TextureCache::destroyInstance();
}

TEST(WidgetDrawing, PanelClipsItsChildrenWithAScissor) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(50, 40));
    panel->setPosition(10, 20);
    panel->setClippingEnabled(true);
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->addChild(Node::create());
    Renderer r;
    panel->visit(r, AffineTransform::IDENTITY);
    // Three commands: the background between the push and the pop of the scissor. The plain child
    // node draws nothing itself.
    ASSERT_EQ(r.commands().size(), 3u);
    EXPECT_EQ(r.commands()[0].type, RenderCommand::Type::PushScissor);
    EXPECT_EQ(r.commands()[0].rect, Rect(10, 20, 50, 40));
    EXPECT_EQ(r.commands()[1].type, RenderCommand::Type::Triangles);
    EXPECT_EQ(r.commands()[2].type, RenderCommand::Type::PopScissor);
    panel->setClippingEnabled(false);
    r.clear();
    panel->visit(r, AffineTransform::IDENTITY);
    // Without clipping the scissor pair is gone and the background alone remains.
    EXPECT_EQ(r.commands().size(), 1u);
    Director::reset();
}
