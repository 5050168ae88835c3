/*
 * Updates the children in one loop, with finished[i] recording that actions[i] has ended, so a
 * child is not updated or ended again while its siblings still run. Once no flag is false, the
 * child references are dropped and the spawn is done.
 */
#include "actions/SpawnAction.h"

#include <algorithm>

#include "engine/core/Ref.h"

namespace larder {

SpawnAction* SpawnAction::create() {
    auto* a = new SpawnAction();
    a->autorelease();
    return a;
}

SpawnAction::~SpawnAction() { releaseActions(); }

void SpawnAction::releaseActions() {
    std::vector<ActionBase*> gone;
    // Emptied before any release, so a destructor that looks at this spawn finds no released
    // pointers.
    gone.swap(actions);
    finished.clear();
    for (ActionBase* a : gone)
        if (a) a->release();
}

void SpawnAction::onStart() {
    finished.resize(actions.size(), false);
    ActionBase::onStart();
}

void SpawnAction::update(float dt) {
    if (isDone()) return;
    // By index and re-reading the size: a child's callback may append.
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Gives children appended since the last check a false flag before finished[i] is read.
        if (finished.size() < actions.size()) finished.resize(actions.size(), false);
        ActionBase* a = actions[i];
        if (finished[i]) continue;
        if (!a) {
            finished[i] = true;
            continue;
        }
        eng::RefPtr<ActionBase> hold(a);
        a->updateAction(dt);
        if (a->isDone()) {
            a->onEnd();
            if (i < finished.size()) finished[i] = true;
        }
    }
    if (finished.size() < actions.size()) finished.resize(actions.size(), false);
    // Flags {true, false} keep the spawn running; {true, true} or an empty vector contain no false
    // and finish it.
    if (std::find(finished.begin(), finished.end(), false) == finished.end()) {
        releaseActions();
        setDone();
    }
}

}  // namespace larder
