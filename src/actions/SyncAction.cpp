/*
 * Keeps no list of what it waits for: each update compares the owner's first action with itself.
 */
#include "actions/SyncAction.h"

#include "actions/ActionList.h"

namespace larder {

SyncAction* SyncAction::create() {
    auto* a = new SyncAction();
    a->autorelease();
    return a;
}

void SyncAction::update(float) {
    ActionList* owner = getOwner();
    if (!owner || owner->getFirst() == this) setDone();
}

}  // namespace larder
