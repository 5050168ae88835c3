#pragma once
// Runs an engine action on a node and finishes when the engine action does,
// or when it was stopped from elsewhere before it could.
#include "actions/ActionBase.h"

namespace eng {
class Action;
class Node;
}  // namespace eng

namespace larder {

class ShellAction : public ActionBase {
public:
    // Null when the node or the engine action is missing (such a shell could
    // never finish and would stall its list).
    static ShellAction* create(eng::Node* target, eng::Action* action, bool blocking);
    ~ShellAction() override;

    void update(float dt) override;

    eng::Node* getTarget() const { return target_; }
    eng::Action* getEngineAction() const { return action_; }

private:
    ShellAction(eng::Node* target, eng::Action* action, bool blocking);

    eng::Action* action_;
    eng::Node* target_;
    bool runStarted_ = false;
};

}  // namespace larder
