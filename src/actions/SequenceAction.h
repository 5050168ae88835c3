#pragma once
// A list inside a list: walks its own actions each frame by the same rules
// as ActionList and finishes when none is left. Its actions have no owner
// list, so barrier, delay and wrap actions do not belong in here.
#include "actions/ActionBase.h"
#include "actions/ActionChain.h"

namespace larder {

class SequenceAction : public ActionBase {
public:
    static SequenceAction* create();

    // Takes a reference; null is ignored.
    void pushBack(ActionBase* action);
    // An empty sequence is done at its first update.
    void update(float dt) override;
    std::size_t getActionCount() const { return inner_.size(); }

private:
    SequenceAction() : ActionBase(true) {}
    ActionChain inner_;
};

}  // namespace larder
