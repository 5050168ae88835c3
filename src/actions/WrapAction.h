#pragma once
// Holds actions and, when reached, moves them into the owner list just in
// front of itself and finishes. The moved actions start in the next frame;
// what follows the wrap keeps running in this one (the wrap never blocks).
// Use it directly in an ActionList.
#include <vector>

#include "actions/ActionBase.h"

namespace larder {

class WrapAction : public ActionBase {
public:
    static WrapAction* create();
    ~WrapAction() override;

    // Takes a reference; null is ignored.
    void pushBack(ActionBase* action);
    // Without an owner list the held actions stay here and go with the wrap.
    void update(float dt) override;
    const std::vector<ActionBase*>& getActions() const { return actions_; }

private:
    WrapAction() : ActionBase(false) {}
    std::vector<ActionBase*> actions_;
};

}  // namespace larder
