/*
 * Keeps the actions in a linked list and, beside it, an index from each action to its list
 * positions, so finding one by pointer needs no scan unless it is held twice. An insertion retains
 * and indexes the entry; remove goes through blank, which unindexes it, erases or nulls it, and
 * only then releases. A walk updates entries from the front and ends the finished ones, while
 * walking_ counts nested walks so that nulled entries are erased once the outermost walk is over.
 */
#include "actions/ActionChain.h"

#include <algorithm>

#include "actions/ActionBase.h"

namespace larder {

ActionChain::~ActionChain() { clear(); }

void ActionChain::insertAt(Entries::iterator pos, ActionBase* action) {
    if (!action) return;
    action->retain();
    index_[action].push_back(entries_.insert(pos, action));
}

void ActionChain::unindex(Entries::iterator it) {
    auto found = index_.find(*it);
    if (found == index_.end()) return;
    std::vector<Entries::iterator>& at = found->second;
    at.erase(std::remove(at.begin(), at.end(), it), at.end());
    if (at.empty()) index_.erase(found);
}

void ActionChain::pushBack(ActionBase* action) { insertAt(entries_.end(), action); }

void ActionChain::pushFront(ActionBase* action) { insertAt(entries_.begin(), action); }

void ActionChain::insertAfter(const ActionBase* ref, ActionBase* action) {
    auto it = ref ? findEntry(ref) : entries_.end();
    // end() cannot be advanced, so a missing ref appends. With A, B held, inserting X after A
    // gives A, X, B.
    insertAt(it == entries_.end() ? it : std::next(it), action);
}

void ActionChain::insertBefore(const ActionBase* ref, ActionBase* action) {
    insertAt(ref ? findEntry(ref) : entries_.end(), action);
}

ActionChain::Entries::iterator ActionChain::findEntry(const ActionBase* action) {
    // During an update the running action resolves to the entry being walked, even if it has
    // another entry further forward.
    if (hasCurrent_ && *current_ == action) return current_;
    auto found = index_.find(action);
    if (found == index_.end()) return entries_.end();
    // An action held twice (rare): the first entry is the one in front.
    if (found->second.size() == 1) return found->second.front();
    // The index keeps positions in insertion order, which pushFront can make differ from list
    // order, so only the list tells which is first.
    return std::find(entries_.begin(), entries_.end(), action);
}

ActionChain::Entries::const_iterator ActionChain::findEntry(const ActionBase* action) const {
    auto found = index_.find(action);
    if (found == index_.end()) return entries_.end();
    if (found->second.size() == 1) return found->second.front();
    return std::find(entries_.begin(), entries_.end(), action);
}

void ActionChain::blank(Entries::iterator it) {
    ActionBase* a = *it;
    // Must precede nulling or erasing the entry, because unindex looks the action up through *it.
    unindex(it);
    if (walking_) {
        *it = nullptr;
        dirty_ = true;
    } else {
        entries_.erase(it);
    }
    // Comes last because it may destroy the action, whose destructor may call back into this
    // chain.
    a->release();
}

bool ActionChain::remove(const ActionBase* action) {
    if (!action) return false;
    auto it = findEntry(action);
    if (it == entries_.end()) return false;
    blank(it);
    return true;
}

void ActionChain::clear() {
    // Releasing may run destructors that touch this chain: take the entries
    // out first.
    if (walking_) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (*it) blank(it);
        return;
    }
    Entries gone;
    gone.swap(entries_);
    index_.clear();
    for (ActionBase* a : gone)
        if (a) a->release();
}

ActionBase* ActionChain::findById(int id) const {
    for (ActionBase* a : entries_)
        if (a && a->getId() == id) return a;
    return nullptr;
}

bool ActionChain::contains(const ActionBase* action) const {
    return action && findEntry(action) != entries_.end();
}

ActionBase* ActionChain::first() const {
    for (ActionBase* a : entries_)
        if (a) return a;
    return nullptr;
}

ActionBase* ActionChain::next(const ActionBase* action) const {
    if (!action) return nullptr;
    auto it = findEntry(action);
    if (it == entries_.end()) return nullptr;
    for (++it; it != entries_.end(); ++it)
        if (*it) return *it;
    return nullptr;
}

std::size_t ActionChain::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const ActionBase* a) { return a != nullptr; }));
}

// Outside a walk, fn must not remove the entry it is given: the list node would be erased and the
// loop could not advance from it.
void ActionChain::forEach(const std::function<void(ActionBase*)>& fn) const {
    for (ActionBase* a : entries_)
        if (a) fn(a);
}

void ActionChain::walk(float dt, const std::function<void(ActionBase*)>& ended) {
    ++walking_;
    const auto outerCurrent = current_;
    const bool outerHasCurrent = hasCurrent_;
    auto it = entries_.begin();
    while (it != entries_.end()) {
        ActionBase* a = *it;
        if (!a) {
            ++it;
            continue;
        }
        // Our own hold: the action's code may remove it from the chain.
        eng::RefPtr<ActionBase> hold(a);
        current_ = it;
        hasCurrent_ = true;
        a->updateAction(dt);
        // Read after the update so that actions it inserted right behind
        // itself run in this same pass.
        auto next = std::next(it);
        if (*it != a) {  // removed by its own update: not ended
            it = next;
            continue;
        }
        if (a->isDone()) {
            unindex(it);
            *it = nullptr;  // unlink; the chain's reference is dropped below
            dirty_ = true;
            // The next entry is already fixed here: if this was the last one, an action that onEnd
            // appends waits for the following walk.
            a->onEnd();
            if (ended) ended(a);
            a->release();
        } else if (a->isBlocking()) {
            // With unfinished A (non-blocking), B (blocking) and C, A and B are updated each frame
            // and C is not reached until B is done.
            break;
        }
        it = next;
    }
    // Gives an enclosing walk its position back; after the outermost walk, hasCurrent_ is false
    // again before sweep erases nodes.
    current_ = outerCurrent;
    hasCurrent_ = outerHasCurrent;
    if (--walking_ == 0) sweep();
}

void ActionChain::sweep() {
    if (!dirty_) return;
    dirty_ = false;
    entries_.remove(nullptr);
}

}  // namespace larder
