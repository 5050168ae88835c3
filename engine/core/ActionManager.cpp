/*
 * Keeps a list of retained actions for each target and steps them once per update. Entries live on
 * the heap, owned by entries_ for order and found through index_ by target. Removal only nulls an
 * action's place while walking_ is above zero, so loops can go on using their indices when a
 * callback adds or removes actions. The outermost walk then calls compact, which closes the gaps
 * and drops entries left empty.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = target;
        e->slot = entries_.size() - 1;
        e->paused = paused;
        index_[target] = e;
    } else if (std::none_of(e->actions.begin(), e->actions.end(), [](Action* a) { return a; })) {
        e->paused = paused;  // an emptied entry from a node that is gone
    }
    // The manager takes its own reference and lists the action before starting it, so code run by
    // the start can already find it here.
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// Nulls the place instead of erasing it, and lists the entry in dirty_ once however many actions
// it loses. Outside a walk it compacts at once, which may free the entry, so callers must not
// touch it afterwards unless they hold walking_ up.
void ActionManager::removeAt(Entry& e, std::size_t i) {
    Action* a = e.actions[i];
    if (!a) return;
    e.actions[i] = nullptr;
    if (!e.dirty) {
        e.dirty = true;
        dirty_.push_back(&e);
    }
    a->release();
    if (!walking_) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The original target is used because stop clears the current one.
    Entry* e = find(action->getOriginalTarget());
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] == action) {
            removeAt(*e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    ++walking_;  // keep indices stable while removing several
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (Action* a = e->actions[i]) {
            a->stop();
            removeAt(*e, i);
        }
    }
    // The count nests: called from a callback inside update it goes from 1 to 2 and back to 1,
    // leaving the tidying to update.
    if (--walking_ == 0) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    // Untagged actions carry kInvalidTag, so searching for it would match every one of them.
    if (!e || tag == Action::kInvalidTag) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        Action* a = e->actions[i];
        if (a && a->getTag() == tag) {
            a->stop();
            removeAt(*e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e || tag == Action::kInvalidTag) return;
    ++walking_;  // keep indices stable while removing several
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        Action* a = e->actions[i];
        if (a && a->getTag() == tag) {
            a->stop();
            removeAt(*e, i);
        }
    }
    if (--walking_ == 0) compact();
}

void ActionManager::removeAllActions() {
    ++walking_;
    // The size is read again on each pass, so entries added by a stop callback are removed too.
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (!entries_[k]) continue;
        Entry& e = *entries_[k];
        for (std::size_t i = 0; i < e.actions.size(); ++i) {
            if (Action* a = e.actions[i]) {
                a->stop();
                removeAt(e, i);
            }
        }
    }
    if (--walking_ == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e || tag == Action::kInvalidTag) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; });
}

std::size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    Entry* e = find(target);
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(),
                         [tag](Action* a) { return a && a->getTag() == tag; });
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    ++walking_;
    // Entries and actions added during the walk run from the next frame.
    for (std::size_t k = 0, n = entries_.size(); k < n; ++k) {
        Entry* e = entries_[k].get();
        if (!e || e->paused) continue;
        for (std::size_t i = 0, m = e->actions.size(); i < m; ++i) {
            Action* a = e->actions[i];
            if (!a) continue;
            a->retain();  // a callback may remove it while it steps
            a->step(dt);
            // The step may have removed the action, which leaves null here; it must then not be
            // removed a second time.
            if (e->actions[i] == a && a->isDone()) {
                a->stop();
                removeAt(*e, i);
            }
            a->release();
            // A pause made during a step takes effect at once, and the target's remaining actions
            // wait until it is resumed.
            if (e->paused) break;
        }
    }
    if (--walking_ == 0) compact();
}

void ActionManager::compact() {
    if (dirty_.empty()) return;
    std::vector<Entry*> dirty;
    dirty.swap(dirty_);
    for (Entry* e : dirty) {
        e->dirty = false;
        auto& v = e->actions;
        // Closing the gaps keeps the order of the remaining actions, which is the order they run
        // in.
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
        if (!v.empty()) continue;
        // The index goes first because the reset below frees the entry that e points to.
        index_.erase(e->target);
        entries_[e->slot].reset();
        ++holes_;
    }
    // Sweeping waits until holes are more than half of the list: of 5 places, 2 holes stay (4 <=
    // 5) and 3 are swept (6 > 5).
    if (holes_ * 2 <= entries_.size()) return;
    // Sweep the holes out, keeping the order of the rest.
    std::size_t to = 0;
    for (std::size_t from = 0; from < entries_.size(); ++from) {
        if (!entries_[from]) continue;
        // The stored place must follow the move, since a later compact uses it to find the entry
        // to free.
        entries_[from]->slot = to;
        if (to != from) entries_[to] = std::move(entries_[from]);
        ++to;
    }
    entries_.resize(to);
    holes_ = 0;
}

}  // namespace eng
