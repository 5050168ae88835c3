#pragma once
// The ordered container behind ActionList and SequenceAction: holds one
// reference per entry and walks the entries once a frame.
//
// Entries removed while a walk is under way are only blanked and swept when
// the outermost walk ends, so the walk's position and the entry it read as
// "next" stay valid whatever the actions' callbacks add or remove.
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

namespace larder {

class ActionBase;

class ActionChain {
public:
    ActionChain() = default;
    ActionChain(const ActionChain&) = delete;
    ActionChain& operator=(const ActionChain&) = delete;
    ~ActionChain();

    // Each insertion takes a reference; a null action is ignored.
    void pushBack(ActionBase* action);
    void pushFront(ActionBase* action);
    // Next to `ref`; appended when `ref` is null or not held.
    void insertAfter(const ActionBase* ref, ActionBase* action);
    void insertBefore(const ActionBase* ref, ActionBase* action);

    // Drops the first entry of `action` and its reference; false if absent.
    bool remove(const ActionBase* action);
    // Drops every entry.
    void clear();

    ActionBase* findById(int id) const;
    bool contains(const ActionBase* action) const;
    ActionBase* first() const;
    // The action after the first entry of `action`; null when it is the
    // last one or absent.
    ActionBase* next(const ActionBase* action) const;
    bool empty() const { return first() == nullptr; }
    std::size_t size() const;

    // One frame: from the front, start and update each action reached; an
    // action that is done leaves the chain and is ended (`ended` runs after
    // its onEnd, before the chain's reference goes); an unfinished blocking
    // action stops the walk.
    void walk(float dt, const std::function<void(ActionBase*)>& ended = {});

    // Calls fn for every action held, front to back.
    void forEach(const std::function<void(ActionBase*)>& fn) const;

private:
    using Entries = std::list<ActionBase*>;
    Entries::iterator findEntry(const ActionBase* action);
    Entries::const_iterator findEntry(const ActionBase* action) const;
    void insertAt(Entries::iterator pos, ActionBase* action);
    void blank(Entries::iterator it);
    void unindex(Entries::iterator it);
    void sweep();

    Entries entries_;  // null: removed during a walk, swept afterwards
    // Where each held action stands, so that finding or removing one does
    // not walk the list (a long cascade holds well over a thousand).
    std::unordered_map<const ActionBase*, std::vector<Entries::iterator>> index_;
    // The entry being updated by the innermost walk: actions that insert
    // next to themselves are found without a search.
    Entries::iterator current_;
    bool hasCurrent_ = false;
    int walking_ = 0;
    bool dirty_ = false;
};

}  // namespace larder
