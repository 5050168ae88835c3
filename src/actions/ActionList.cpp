/*
 * Wraps an ActionChain in a scene node and adds two records the chain lacks: each action's owner
 * and an index of shell actions by target node. Insertions go through adopt before they reach the
 * chain, and actions that end, are removed or are dropped with the list go through disown. Both
 * need a live action, so disown runs while a reference is still held. The node's update drives the
 * walk.
 */
#include "actions/ActionList.h"

#include <algorithm>

#include "actions/ActionBase.h"
#include "actions/ShellAction.h"

namespace larder {

ActionList* ActionList::create() { return eng::createAndInit<ActionList>(); }

bool ActionList::init() {
    if (!eng::Node::init()) return false;
    scheduleUpdate();
    return true;
}

ActionList::~ActionList() {
    // Actions that outlive the list must not point back at it.
    chain_.forEach([this](ActionBase* a) { disown(a); });
    chain_.clear();
}

void ActionList::update(float dt) {
    eng::Node::update(dt);
    // An action may remove this list from the scene; finish the walk first.
    eng::RefPtr<ActionList> hold(this);
    // The walk calls disown after onEnd, so an action can still reach its list through getOwner
    // inside its end callback.
    chain_.walk(dt, [this](ActionBase* a) { disown(a); });
}

void ActionList::adopt(ActionBase* action) {
    action->setOwner(this);
    // One record is added per insertion, so a shell inserted twice appears twice under its target.
    if (const auto* shell = dynamic_cast<const ShellAction*>(action))
        shellsByTarget_[shell->getTarget()].push_back(action);
}

void ActionList::disown(ActionBase* action) {
    // Another list may have adopted the action since; its ownership is then left alone.
    if (action->getOwner() == this) action->setOwner(nullptr);
    if (const auto* shell = dynamic_cast<const ShellAction*>(action)) {
        auto found = shellsByTarget_.find(shell->getTarget());
        if (found == shellsByTarget_.end()) return;
        std::vector<ActionBase*>& held = found->second;
        auto it = std::find(held.begin(), held.end(), action);
        // Erases a single record, matching the one entry that left the chain.
        if (it != held.end()) held.erase(it);
        if (held.empty()) shellsByTarget_.erase(found);
    }
}

// The map answers the usual cases of no shell or one shell. Its vectors follow insertion order, so
// with several shells the chain is walked to find the one in front.
ActionBase* ActionList::getFirstShellOn(const eng::Node* target) const {
    auto found = shellsByTarget_.find(target);
    if (found == shellsByTarget_.end()) return nullptr;
    const std::vector<ActionBase*>& held = found->second;
    if (held.size() == 1) return held.front();
    // Several on one node (rare): the one nearest the front.
    for (ActionBase* a = getFirst(); a; a = getNext(a))
        if (std::find(held.begin(), held.end(), a) != held.end()) return a;
    return nullptr;
}

void ActionList::pushBack(ActionBase* action) {
    if (!action) return;
    adopt(action);
    chain_.pushBack(action);
}

void ActionList::pushFront(ActionBase* action) {
    if (!action) return;
    adopt(action);
    chain_.pushFront(action);
}

void ActionList::insertAfter(ActionBase* ref, ActionBase* action) {
    if (!action) return;
    adopt(action);
    chain_.insertAfter(ref, action);
}

void ActionList::insertBefore(ActionBase* ref, ActionBase* action) {
    if (!action) return;
    adopt(action);
    chain_.insertBefore(ref, action);
}

// An unknown id, or -1, yields a null ref, so the action is appended.
void ActionList::insertAfter(int id, ActionBase* action) { insertAfter(getAction(id), action); }

void ActionList::insertBefore(int id, ActionBase* action) { insertBefore(getAction(id), action); }

void ActionList::addActionList(std::initializer_list<ActionBase*> actions) {
    for (ActionBase* a : actions) {
        // For the arguments a, null, b only a is appended.
        if (!a) break;
        pushBack(a);
    }
}

void ActionList::removeAction(ActionBase* action) {
    if (!action || !chain_.contains(action)) return;
    // The chain may hold the last reference, and disown still reads the action after the chain has
    // let go.
    eng::RefPtr<ActionBase> hold(action);
    chain_.remove(action);
    disown(action);
}

void ActionList::removeAction(int id) {
    // -1 is the id of actions that were given none, so it must not select one of them.
    if (id == -1) return;
    removeAction(getAction(id));
}

void ActionList::removeAllActions() {
    // Disowning comes first because clear may destroy the actions.
    chain_.forEach([this](ActionBase* a) { disown(a); });
    chain_.clear();
}

ActionBase* ActionList::getAction(int id) const { return id == -1 ? nullptr : chain_.findById(id); }

bool ActionList::isExist(ActionBase* action) const { return chain_.contains(action); }

bool ActionList::isExist(int id) const { return getAction(id) != nullptr; }

ActionBase* ActionList::getFirst() const { return chain_.first(); }

ActionBase* ActionList::getNext(ActionBase* action) const { return chain_.next(action); }

ActionList& operator<<(ActionList& list, ActionBase* action) {
    list.pushBack(action);
    return list;
}

}  // namespace larder
