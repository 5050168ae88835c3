/*
 * Holds one reference per action and passes them to the owner list on update.
 */
#include "actions/WrapAction.h"

#include "actions/ActionList.h"

namespace larder {

WrapAction* WrapAction::create() {
    auto* a = new WrapAction();
    a->autorelease();
    return a;
}

WrapAction::~WrapAction() {
    for (ActionBase* a : actions_) a->release();
}

void WrapAction::pushBack(ActionBase* action) {
    if (!action) return;
    action->retain();
    actions_.push_back(action);
}

void WrapAction::update(float) {
    setDone();
    ActionList* owner = getOwner();
    if (!owner) return;
    std::vector<ActionBase*> moving;
    // Emptied first, so the destructor cannot release the moved actions again.
    moving.swap(actions_);
    for (ActionBase* a : moving) {
        // The wrap stays the fixed mark, so held A, B become A, B, wrap.
        owner->insertBefore(this, a);
        a->release();
    }
}

}  // namespace larder
