#pragma once
// Runs the actions of every target, in the order targets first got an
// action, each target's actions in the order they were run. Removing
// actions costs what their target holds: only the entries that lost actions
// are tidied, and a gone entry leaves a hole that is swept out once holes
// outnumber the entries in use.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        Node* target;
        std::vector<Action*> actions;  // retained; null once removed during a walk
        bool paused = false;
        bool dirty = false;  // holds nulls; listed in dirty_
        std::size_t slot = 0;  // its place in entries_
    };
    Entry* find(const Node* target) const;
    void removeAt(Entry& e, std::size_t i);
    // Tidies the entries that lost actions; entries left empty go.
    void compact();

    // In the order targets first got an action; null where an entry went.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> index_;
    std::vector<Entry*> dirty_;
    std::size_t holes_ = 0;
    int walking_ = 0;
};

}  // namespace eng
