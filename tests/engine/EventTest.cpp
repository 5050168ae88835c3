/*
 * Sends touches, keys, dropped files and custom events through the director's dispatcher and
 * checks who hears them and in what order. The fixture puts a scene on stage first, because node
 * listeners are heard only while their node is part of it. Listeners append to a shared log, and a
 * touch listener's answer to the began event decides whether it gets the rest of that touch.
 */
#include "EngineFixture.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Node.h"

using namespace eng;

namespace {

class EventTest : public EngineTest {
protected:
    void SetUp() override {
        // The base has to run first: it resets the director, and a scene started earlier would be
        // lost.
        EngineTest::SetUp();
        scene = runScene();
    }
    EventDispatcher* events() { return director()->getEventDispatcher(); }
    // A listener that records its name and claims when `claim` is set.
    EventListenerTouchOneByOne* listener(const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name is captured by value because the parameter is gone by the time a touch arrives.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        return l;
    }
    Node* child(int z = 0) {
        Node* n = Node::create();
        scene->addChild(n, z);
        return n;
    }
    // Plays one whole touch under id 0, so a listener that claims it logs three entries and one
    // that refuses logs only began.
    void tap() {
        events()->dispatchTouch(EventTouch::Code::Began, 0, {10, 10});
        events()->dispatchTouch(EventTouch::Code::Moved, 0, {12, 10});
        events()->dispatchTouch(EventTouch::Code::Ended, 0, {12, 10});
    }
    // Not owned here; the director keeps the running scene alive.
    Scene* scene = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventTest, TopmostNodeHearsFirstAndASwallowingClaimHidesTheTouch) {
    Node* bottom = child(0);
    Node* top = child(1);
    // The bottom node registers first, so the order in the log must come from z and not from
    // registration.
    events()->addEventListenerWithSceneGraphPriority(listener("bottom", true, false), bottom);
    events()->addEventListenerWithSceneGraphPriority(listener("top", true, true), top);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "top:moved", "top:ended"}));
}

TEST_F(EventTest, ANonSwallowingClaimSharesAndRefusersGetNoMoves) {
    Node* bottom = child(0);
    Node* top = child(1);
    events()->addEventListenerWithSceneGraphPriority(listener("bottom", true, false), bottom);
    // Asks to swallow but refuses the touch. Swallowing takes effect only together with a claim,
    // so the touch goes on to the bottom node.
    events()->addEventListenerWithSceneGraphPriority(listener("top", false, true), top);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "bottom:began", "bottom:moved", "bottom:ended"}));
}

TEST_F(EventTest, FixedPrioritiesWrapTheSceneGraph) {
    Node* n = child();
    // Registered out of order on purpose. Negative priorities are heard before the scene graph and
    // positive ones after it, with the lower number first within each group.
    events()->addEventListenerWithFixedPriority(listener("plus1", false, false), 1);
    events()->addEventListenerWithSceneGraphPriority(listener("node", false, false), n);
    events()->addEventListenerWithFixedPriority(listener("minus1", false, false), -1);
    events()->addEventListenerWithFixedPriority(listener("minus1000", false, false), -1000);
    events()->dispatchTouch(EventTouch::Code::Began, 0, {});
    EXPECT_EQ(log, (std::vector<std::string>{"minus1000:began", "minus1:began", "node:began", "plus1:began"}));
}

TEST_F(EventTest, DisabledDetachedAndStoppedListenersHearNothing) {
    Node* a = child(2);
    Node* b = child(1);
    // Held by a reference but never added to the scene. Its listener would claim and swallow the
    // touch, so the entry from b also proves that this one was passed over.
    RefPtr<Node> loose(Node::create());
    auto* la = listener("a", false, false);
    events()->addEventListenerWithSceneGraphPriority(la, a);
    events()->addEventListenerWithSceneGraphPriority(listener("b", false, false), b);
    events()->addEventListenerWithSceneGraphPriority(listener("loose", true, true), loose.get());
    la->setEnabled(false);
    events()->dispatchTouch(EventTouch::Code::Began, 0, {});
    // Ends touch 0 without adding an entry, since b refused it and so is not told of the cancel.
    events()->dispatchTouch(EventTouch::Code::Cancelled, 0, {});
    EXPECT_EQ(log, (std::vector<std::string>{"b:began"}));

    log.clear();
    la->setEnabled(true);
    // The callback can be swapped on a registered listener, and the next dispatch uses the new
    // one. It refuses the touch, so it is the stop alone that keeps b from hearing it.
    la->onTouchBegan = [this](Touch*, Event* e) {
        log.push_back("a:stop");
        e->stopPropagation();
        return false;
    };
    events()->dispatchTouch(EventTouch::Code::Began, 1, {});
    EXPECT_EQ(log, (std::vector<std::string>{"a:stop"}));

    log.clear();
    events()->setEnabled(false);
    // A new touch id is used for each part, so no state of an earlier touch can explain the
    // silence.
    events()->dispatchTouch(EventTouch::Code::Began, 2, {});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, ListenersGoWithTheirNode) {
    Node* n = child();
    events()->addEventListenerWithSceneGraphPriority(listener("n", true, true), n);
    EXPECT_EQ(events()->getListenerCount(), 1u);
    n->removeFromParent();
    // Removal from the parent leaves the reference that create gave to the pool. Clearing the pool
    // releases it, and the listener goes when the node is destroyed.
    AutoreleasePool::current().clear();  // the node is gone
    EXPECT_EQ(events()->getListenerCount(), 0u);
    events()->dispatchTouch(EventTouch::Code::Began, 0, {});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, CustomEventsCarryTheirPayloadToListenersOfThatName) {
    int payload = 41;
    int seen = 0;
    events()->addCustomEventListener("ev_a", [&](EventCustom* e) { seen += *static_cast<int*>(e->getUserData()); });
    events()->addCustomEventListener("ev_b", [&](EventCustom*) { seen += 1000; });
    // A listener added while an event is delivered hears from the next one on.
    events()->addCustomEventListener("ev_a", [&](EventCustom*) {
        events()->addCustomEventListener("ev_a", [&](EventCustom*) { seen += 1; });
    });
    events()->dispatchCustomEvent("ev_a", &payload);
    EXPECT_EQ(seen, 41);
    events()->dispatchCustomEvent("ev_a", &payload);
    // The second delivery adds 41 again, plus 1 from the listener added during the first: 41 + 41
    // + 1 = 83. The listener added this time stays silent.
    EXPECT_EQ(seen, 83);
    // Removes the listeners that were added during delivery along with the first ones.
    events()->removeCustomEventListeners("ev_a");
    events()->dispatchCustomEvent("ev_a", &payload);
    EXPECT_EQ(seen, 83);
}

TEST_F(EventTest, BackKeyAndDroppedFiles) {
    Node* n = child();
    auto* keys = EventListenerKeyboard::create();
    // Only the release is handled, so the press sent below leaves no entry and a full key stroke
    // logs once.
    keys->onKeyReleased = [this](KeyCode k, Event*) { log.push_back(k == KeyCode::Back ? "back" : "other"); };
    events()->addEventListenerWithSceneGraphPriority(keys, n);
    events()->addEventListenerWithFixedPriority(
        EventListenerDrop::create([this](EventDrop* e) { log.insert(log.end(), e->getPaths().begin(), e->getPaths().end()); }),
        -1);
    events()->dispatchKey(KeyCode::Back, true);
    events()->dispatchKey(KeyCode::Back, false);
    events()->dispatchDrop({"/tmp/a.tmx", "/tmp/b.tmx"});
    // The dropped paths arrive in one event and keep the order in which they were given.
    EXPECT_EQ(log, (std::vector<std::string>{"back", "/tmp/a.tmx", "/tmp/b.tmx"}));
}

TEST_F(EventTest, TouchesTrackTheirStartAndPreviousPoints) {
    Node* n = child();
    Vec2 start, prev, now;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        prev = t->getPreviousLocation();
        now = t->getLocation();
    };
    events()->addEventListenerWithSceneGraphPriority(l, n);
    events()->dispatchTouch(EventTouch::Code::Began, 3, {1, 1});
    events()->dispatchTouch(EventTouch::Code::Moved, 3, {5, 1});
    // With the second move the previous point becomes (5, 1), where the first move ended, while
    // the start stays at (1, 1).
    events()->dispatchTouch(EventTouch::Code::Moved, 3, {9, 2});
    EXPECT_EQ(start, (Vec2{1, 1}));
    EXPECT_EQ(prev, (Vec2{5, 1}));
    EXPECT_EQ(now, (Vec2{9, 2}));
    // A move of a touch that never began goes nowhere.
    events()->dispatchTouch(EventTouch::Code::Moved, 4, {0, 0});
    // Touch 4 is unknown, so the listener that claimed touch 3 is not called and its last values
    // remain.
    EXPECT_EQ(now, (Vec2{9, 2}));
}

}  // namespace
