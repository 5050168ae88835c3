#pragma once
// A barrier: finishes once it is the first action of its owner list, so
// nothing behind it runs until everything in front of it has ended. Use it
// directly in an ActionList.
#include "actions/ActionBase.h"

namespace larder {

class SyncAction : public ActionBase {
public:
    static SyncAction* create();
    // Without an owner list there is nothing to wait for: done at once.
    void update(float dt) override;

private:
    SyncAction() : ActionBase(true) {}
};

}  // namespace larder
