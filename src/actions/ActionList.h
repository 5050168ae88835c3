#pragma once
// A node that advances an ordered list of actions once per frame. Blocking
// actions make a sequence: while one is unfinished nothing behind it runs.
// Non-blocking ones run side by side with what follows them.
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "actions/ActionChain.h"
#include "engine/core/Node.h"

namespace larder {

class ActionBase;

class ActionList : public eng::Node {
public:
    static ActionList* create();
    bool init() override;
    ~ActionList() override;

    // Runs the node's own update, then walks the list once.
    void update(float dt) override;

    // Every insertion makes this list the action's owner and takes a
    // reference; a null action is ignored.
    void pushBack(ActionBase* action);
    void pushFront(ActionBase* action);
    // Next to `ref`; appended at the end when `ref` is null or not here.
    void insertAfter(ActionBase* ref, ActionBase* action);
    void insertBefore(ActionBase* ref, ActionBase* action);
    // The same, next to the action found by getAction(id).
    void insertAfter(int id, ActionBase* action);
    void insertBefore(int id, ActionBase* action);

    // Appends each argument in order, up to the first null.
    template <class... Actions>
    void addActions(Actions... actions) {
        addActionList({static_cast<ActionBase*>(actions)...});
    }

    // Unlinks without ending the action (its onEnd is not called).
    void removeAction(ActionBase* action);
    void removeAction(int id);
    // Drops every action without ending them.
    void removeAllActions();

    ActionBase* getAction(int id) const;
    bool isExist(ActionBase* action) const;
    bool isExist(int id) const;
    // The first shell action in the list that runs on `target` (null when
    // none); found without walking the list.
    ActionBase* getFirstShellOn(const eng::Node* target) const;
    ActionBase* getFirst() const;
    ActionBase* getNext(ActionBase* action) const;
    std::size_t getActionCount() const { return chain_.size(); }
    bool isEmpty() const { return chain_.empty(); }

private:
    void addActionList(std::initializer_list<ActionBase*> actions);
    void adopt(ActionBase* action);
    void disown(ActionBase* action);

    ActionChain chain_;
    // The shell actions held, by the node they run on.
    std::unordered_map<const eng::Node*, std::vector<ActionBase*>> shellsByTarget_;
};

// Appends, so that appends chain: `list << a << b;`
ActionList& operator<<(ActionList& list, ActionBase* action);

}  // namespace larder
