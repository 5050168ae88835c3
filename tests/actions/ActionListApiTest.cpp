// Building and editing lists: insertion places, lookups by id, removal, and
// what the list holds on to.
#include <gmock/gmock.h>

#include "ActionTestSupport.h"
#include "actions/DelayedAction.h"
#include "actions/FunctionAction.h"
#include "actions/SequenceAction.h"
#include "actions/ShellAction.h"
#include "actions/SpawnAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "engine/core/Actions.h"

using namespace larder;
using actions_test::ActionListFixture;
using actions_test::CountedAction;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Hands the same action back, so it can be created, numbered and inserted in one expression.
ActionBase* withId(ActionBase* a, int id) {
    a->setId(id);
    return a;
}

// Reads the order through getFirst() and getNext(), the public walk; it stops because getNext()
// gives null after the last entry.
std::vector<int> ids(const ActionList& list) {
    std::vector<int> out;
    for (ActionBase* a = list.getFirst(); a; a = list.getNext(a)) out.push_back(a->getId());
    return out;
}

class ListApi : public ActionListFixture {
protected:
    // The base SetUp() has to come first, since it creates the list. The counter is static and
    // would carry over from an earlier test, so it is zeroed before the three actions are made.
    // They block and never finish, so only the first is updated when a test steps.
    void SetUp() override {
        ActionListFixture::SetUp();
        CountedAction::alive = 0;
        for (int id : {1, 2, 3}) *list << withId(CountedAction::create(-1, true), id);
    }
    ActionBase* make(int id) { return withId(CountedAction::create(-1, true), id); }
};

struct InsertCase {
    const char* name;
    std::function<void(ActionList&, ActionBase*)> insert;
    // Ids from front to back after action 9 has gone into a list holding 1, 2, 3.
    std::vector<int> expected;
};

class ListInsert : public ListApi, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(ListInsert, PutsTheActionInItsPlace) {
    ActionBase* fresh = make(9);
    GetParam().insert(*list, fresh);
    EXPECT_EQ(ids(*list), GetParam().expected);
    EXPECT_EQ(fresh->getOwner(), list);
}

// An insert whose reference is null, not in the list or an unknown id becomes an append, for
// insertBefore too, so the action still gets an owner. In the addActions case 9 and 8 go in, the
// null ends the arguments and 7 is left out, which gives 1, 2, 3, 9, 8.
INSTANTIATE_TEST_SUITE_P(
    Places, ListInsert,
    ::testing::Values(
        InsertCase{"PushBack", [](ActionList& l, ActionBase* a) { l.pushBack(a); }, {1, 2, 3, 9}},
        InsertCase{"PushFront", [](ActionList& l, ActionBase* a) { l.pushFront(a); }, {9, 1, 2, 3}},
        InsertCase{"AfterMiddle", [](ActionList& l, ActionBase* a) { l.insertAfter(l.getAction(2), a); }, {1, 2, 9, 3}},
        InsertCase{"AfterLast", [](ActionList& l, ActionBase* a) { l.insertAfter(l.getAction(3), a); }, {1, 2, 3, 9}},
        InsertCase{"BeforeFirst", [](ActionList& l, ActionBase* a) { l.insertBefore(l.getAction(1), a); }, {9, 1, 2, 3}},
        InsertCase{"BeforeMiddle", [](ActionList& l, ActionBase* a) { l.insertBefore(l.getAction(3), a); }, {1, 2, 9, 3}},
        InsertCase{"AfterNullRefAppends", [](ActionList& l, ActionBase* a) { l.insertAfter(nullptr, a); }, {1, 2, 3, 9}},
        InsertCase{"BeforeNullRefAppends", [](ActionList& l, ActionBase* a) { l.insertBefore(nullptr, a); }, {1, 2, 3, 9}},
        InsertCase{"BeforeAbsentRefAppends",
                   [](ActionList& l, ActionBase* a) { l.insertBefore(WaitAction::create(1), a); }, {1, 2, 3, 9}},
        InsertCase{"AfterId", [](ActionList& l, ActionBase* a) { l.insertAfter(1, a); }, {1, 9, 2, 3}},
        InsertCase{"BeforeId", [](ActionList& l, ActionBase* a) { l.insertBefore(2, a); }, {1, 9, 2, 3}},
        InsertCase{"AfterUnknownIdAppends", [](ActionList& l, ActionBase* a) { l.insertAfter(42, a); }, {1, 2, 3, 9}},
        InsertCase{"ChainedAppends", [](ActionList& l, ActionBase* a) { l << a << nullptr; }, {1, 2, 3, 9}},
        InsertCase{"AddActionsStopsAtNull",
                   [](ActionList& l, ActionBase* a) { l.addActions(a, withId(WaitAction::create(1), 8), nullptr,
                                                                    withId(WaitAction::create(1), 7)); },
                   {1, 2, 3, 9, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers inserting by reference and by id, since both take the action as a separate argument that
// may be null.
TEST_F(ListApi, NullActionsAreIgnoredEverywhere) {
    list->pushBack(nullptr);
    list->pushFront(nullptr);
    list->insertAfter(list->getAction(1), nullptr);
    list->insertBefore(2, nullptr);
    list->removeAction(nullptr);
    EXPECT_EQ(ids(*list), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(list->isExist(nullptr));
    EXPECT_EQ(list->getNext(nullptr), nullptr);
}

TEST_F(ListApi, NoIdMinusOneIsNeverFoundOrRemoved) {
    *list << WaitAction::create(1);  // id -1
    // Actions that were not given an id share -1, so matching on it would remove or return an
    // arbitrary one. The count stays at the three from SetUp() plus this wait.
    list->removeAction(-1);
    EXPECT_EQ(list->getActionCount(), 4u);
    EXPECT_FALSE(list->isExist(-1));
    EXPECT_EQ(list->getAction(-1), nullptr);
}

TEST_F(ListApi, LookupsFindTheFirstMatch) {
    // The list now reads 1, 2, 3, 2. Lookup and removal by id both take the 2 nearer the front,
    // which leaves 1, 3, 2; after that the same lookup has to move on to the second one.
    ActionBase* second2 = make(2);
    *list << second2;
    EXPECT_EQ(list->getAction(2), list->getNext(list->getFirst()));
    EXPECT_TRUE(list->isExist(2));
    EXPECT_FALSE(list->isExist(5));
    EXPECT_EQ(list->getAction(5), nullptr);
    EXPECT_EQ(list->getNext(second2), nullptr);  // the last one
    EXPECT_EQ(list->getNext(WaitAction::create(1)), nullptr);  // not in the list
    list->removeAction(2);
    EXPECT_EQ(ids(*list), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(list->getAction(2), second2);
}

TEST_F(ListApi, RemovedActionIsReleasedWithoutEnding) {
    auto* a = static_cast<CountedAction*>(list->getAction(2));
    // Creation leaves a reference in the autorelease pool. Draining it first makes the count show
    // what the list itself holds.
    eng::AutoreleasePool::current().clear();
    EXPECT_EQ(a->getReferenceCount(), 1u);  // the list's own
    // This reference keeps the action readable after the list lets go; without it the checks below
    // would touch freed memory.
    a->retain();
    list->removeAction(a);
    EXPECT_FALSE(list->isExist(a));
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(a->getOwner(), nullptr);
    // A step after the removal shows that no late end or update reaches the action.
    step();
    EXPECT_EQ(a->ends, 0);
    EXPECT_EQ(a->updates, 0);
    a->release();
    EXPECT_EQ(CountedAction::alive, 2);
}

TEST_F(ListApi, DestroyedListReleasesItsActionsWithoutEnding) {
    auto* kept = static_cast<CountedAction*>(list->getAction(3));
    // Keeps one action alive past its list, so that its end count and owner can still be read.
    kept->retain();
    step();  // the first is started and updated, the others wait behind it
    list->removeFromParent();
    step();
    // Two of the three actions went with the list and the retained one is left.
    EXPECT_EQ(CountedAction::alive, 1);
    EXPECT_EQ(kept->ends, 0);
    EXPECT_EQ(kept->getOwner(), nullptr);  // no pointer back to the gone list
    kept->release();
    EXPECT_EQ(CountedAction::alive, 0);
}

TEST_F(ListApi, EndedActionIsReleasedOnce) {
    // Both calls are needed to reach zero: one drops the list's references, the other those the
    // pool still holds from creation.
    list->removeAllActions();
    eng::AutoreleasePool::current().clear();
    EXPECT_EQ(CountedAction::alive, 0);
    auto* a = CountedAction::create(2, true);
    a->retain();
    *list << a;
    // The action finishes on its second update. The third step would show a repeated update or
    // end.
    step(3);
    EXPECT_EQ(a->updates, 2);
    EXPECT_EQ(a->ends, 1);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(a->getOwner(), nullptr);
    a->release();
}

TEST_F(ActionListFixture, CompositesReleaseWhatTheyHoldWhenDestroyedUnfinished) {
    CountedAction::alive = 0;
    {
        auto* seq = SequenceAction::create();
        seq->pushBack(CountedAction::create(-1, true));
        seq->pushBack(CountedAction::create(1, true));
        auto* spawn = SpawnAction::create();
        for (int i = 0; i < 2; ++i) {
            auto* c = CountedAction::create(-1, false);
            // Pushing straight into the vector takes no reference, so one is taken here on the
            // spawn's behalf and the spawn gives it up when it goes.
            c->retain();
            spawn->actions.push_back(c);
        }
        auto* wrap = WrapAction::create();
        wrap->pushBack(CountedAction::create(1, false));
        auto* delayed = DelayedAction::create(5, CountedAction::create(1, false), true);
        *list << seq << spawn << wrap << delayed;
    }
    // Two in the sequence, two in the spawn, one in the wrap and one as the delayed payload.
    EXPECT_EQ(CountedAction::alive, 6);
    // The sequence's first action never finishes, so the sequence holds the list. The spawn, wrap
    // and delayed action behind it are destroyed without having started, which is the harder case
    // for releasing their contents.
    step(2);
    list->removeFromParent();
    step();
    EXPECT_EQ(CountedAction::alive, 0);
}

TEST_F(ActionListFixture, SpawnDropsChildrenWhenItEndsAndTakesLateJoiners) {
    CountedAction::alive = 0;
    auto* spawn = SpawnAction::create();
    auto* quick = CountedAction::create(1, true);
    quick->retain();
    spawn->actions.push_back(quick);
    auto* late = CountedAction::create(2, true);
    // Lets the test read the reference count of the late action after the spawn has dropped it.
    eng::RefPtr<CountedAction> watchLate(late);
    // The vector grows while the spawn is going through it, so that loop must not rely on
    // iterators or an end taken beforehand.
    quick->onUpdate = [spawn, late] {
        late->retain();
        spawn->actions.push_back(late);  // appended while the spawn runs
    };
    *list << spawn;
    step();
    // In frame 1 the quick child ends and the late one, reached in the same pass, gets the first
    // of its two updates. The spawn therefore stays in the list until frame 2.
    EXPECT_EQ(quick->ends, 1);
    EXPECT_EQ(late->updates, 1);
    EXPECT_EQ(list->getActionCount(), 1u);
    step();
    EXPECT_EQ(late->ends, 1);
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(late->getReferenceCount(), 1u);  // only ours is left
    watchLate.reset();
    EXPECT_EQ(CountedAction::alive, 0);
}

// The owner names the list that holds an action directly; an action inside a sequence is held by
// the sequence, so its owner stays null.
TEST_F(ActionListFixture, ActionsInsideCompositesHaveNoOwner) {
    auto* seq = SequenceAction::create();
    auto* inner = WaitAction::create(1);
    seq->pushBack(inner);
    *list << seq;
    EXPECT_EQ(seq->getOwner(), list);
    EXPECT_EQ(inner->getOwner(), nullptr);
}

TEST_F(ActionListFixture, CallbacksMayEditTheListWhileItIsWalked) {
    // Each of these would leave a careless walk on a freed or unlinked entry.
    auto* victim = FunctionAction::create(noter("victim"));
    auto* selfRemover = CountedAction::create(-1, false);
    // Removes the entry the walk is standing on, which may drop the list's reference while the
    // action's own update is still running.
    selfRemover->onUpdate = [this, selfRemover] { list->removeAction(selfRemover); };
    auto* ender = CountedAction::create(1, false);
    // None of these actions blocks, so frame 1 passes over all of them: the first unlinks itself,
    // the second ends and takes out the victim before it can log, and the walk must still arrive
    // at the last.
    ender->onEndCallback = [this, victim] { list->removeAction(victim); };  // the entry read as "next"
    *list << selfRemover << ender << victim << FunctionAction::create(noter("after"));
    step(2);
    EXPECT_THAT(log, ElementsAre("1:after"));
    EXPECT_TRUE(list->isEmpty());
}

// Leaving the scene does not cut the current walk short: the second function still runs in frame
// 1. The list may be destroyed after that, so the checks read the log and leave the list alone.
TEST_F(ActionListFixture, ActionMayRemoveItsListFromTheScene) {
    *list << FunctionAction::create([this] { list->removeFromParent(); })
          << FunctionAction::create(noter("same frame"));
    step(2);
    EXPECT_THAT(log, ElementsAre("1:same frame"));
}

// Unlike removal from the scene, clearing takes away the entries still to come, so the second
// function must not run.
TEST_F(ActionListFixture, ClearingTheListFromACallbackStopsTheWalk) {
    *list << FunctionAction::create([this] { list->removeAllActions(); })
          << FunctionAction::create(noter("dropped"));
    step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(list->isEmpty());
}

}  // namespace

namespace {

// The list finds an action, and a shell action by the node it runs on,
// through its index: what matters is that the answers stay those of a walk
// from the front through pushes, inserts, removals, an action held twice,
// actions that end, and wraps that move their actions in.
TEST_F(ListApi, IndexedLookupsAnswerAsAWalkWould) {
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    scene->addChild(a);
    scene->addChild(b);
    // A delay of 100 s cannot run out in the few 0.25 s frames stepped here, so these shells leave
    // the list by explicit removal.
    auto shell = [](eng::Node* n, int id) {
        ShellAction* s = ShellAction::create(n, eng::DelayTime::create(100), true);
        s->setId(id);
        return s;
    };
    // The reference answer, found by plain walking: the first shell from the front whose target is
    // the node.
    auto walkFind = [this](const eng::Node* n) -> ActionBase* {
        for (ActionBase* x = list->getFirst(); x; x = list->getNext(x))
            if (auto* s = dynamic_cast<ShellAction*>(x); s && s->getTarget() == n) return x;
        return nullptr;
    };
    EXPECT_EQ(list->getFirstShellOn(a), nullptr);
    ShellAction* a1 = shell(a, 10);
    ShellAction* a2 = shell(a, 11);
    ShellAction* b1 = shell(b, 12);
    list->pushBack(a1);
    list->pushFront(b1);
    // The order is now b1, 1, 2, a2, 3, a1. The shell a2 was added after a1 but stands before it,
    // so an index that kept insertion order would answer wrongly.
    list->insertAfter(2, a2);  // in front of a1
    EXPECT_EQ(list->getFirstShellOn(a), a2);
    EXPECT_EQ(list->getFirstShellOn(a), walkFind(a));
    EXPECT_EQ(list->getFirstShellOn(b), b1);
    list->removeAction(a2);
    EXPECT_EQ(list->getFirstShellOn(a), a1);
    EXPECT_FALSE(list->isExist(a2));
    EXPECT_TRUE(list->isExist(a1));
    // Held twice: removal takes the front entry, the second stays.
    ActionBase* twice = make(7);
    list->pushFront(twice);
    list->pushBack(twice);
    EXPECT_EQ(list->getFirst(), twice);
    list->removeAction(twice);
    EXPECT_NE(list->getFirst(), twice);
    EXPECT_TRUE(list->isExist(twice));
    EXPECT_EQ(list->getAction(7), twice);
    list->removeAction(twice);
    EXPECT_FALSE(list->isExist(twice));
    // A wrap moves its shell into the list; a shell that ends leaves the index.
    WrapAction* wrap = WrapAction::create();
    ShellAction* quick = ShellAction::create(b, eng::DelayTime::create(0.1f), false);
    wrap->pushBack(quick);
    list->pushFront(wrap);
    // With b1 out of the way, the shell inside the wrap is the only one left for this node, and
    // the next lookup cannot be answered by the old entry.
    list->removeAction(b1);
    step();
    EXPECT_EQ(list->getFirstShellOn(b), quick);
    // The wrap ended in the step before. The shell starts in the next frame, its 0.1 s pass in the
    // one after, and the third leaves a margin.
    step(3);
    EXPECT_EQ(list->getFirstShellOn(b), nullptr);
    EXPECT_EQ(list->getFirstShellOn(a), walkFind(a));
    list->removeAllActions();
    EXPECT_EQ(list->getFirstShellOn(a), nullptr);
    EXPECT_TRUE(list->isEmpty());
}

}  // namespace
