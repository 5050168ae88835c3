#pragma once
// Runs its actions side by side, whatever their own blocking flags, and
// finishes when the last of them has. Each child is ended in the frame it
// finishes. Its actions have no owner list.
#include <vector>

#include "actions/ActionBase.h"

namespace larder {

class SpawnAction : public ActionBase {
public:
    static SpawnAction* create();
    ~SpawnAction() override;

    void onStart() override;
    // An empty spawn is done at its first update.
    void update(float dt) override;

    // Users append here directly, taking a reference on each action they
    // append; the spawn drops those references when it finishes or goes.
    // Null entries count as finished. Appending after the start is allowed:
    // the new action joins at the next update.
    std::vector<ActionBase*> actions;
    std::vector<bool> finished;

private:
    SpawnAction() : ActionBase(true) {}
    void releaseActions();
};

}  // namespace larder
