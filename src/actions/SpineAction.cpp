#include "actions/SpineAction.h"

#include <unordered_map>

namespace larder {

namespace {
// The action whose listener each skeleton carries. An action that goes
// clears the listener only while it is its own, so that it does not take
// away the listener of a later action on the same skeleton.
std::unordered_map<const eng::Node*, const SpineAction*>& listenerOwners() {
    static std::unordered_map<const eng::Node*, const SpineAction*> owners;
    return owners;
}
}  // namespace

SpineAction* SpineAction::make(std::unique_ptr<Skeleton> skeleton, const std::string& name, bool loop,
                               bool blocking, int track) {
    if (!skeleton || !skeleton->node()) return nullptr;
    auto* a = new SpineAction(std::move(skeleton), name, loop, blocking, track);
    a->autorelease();
    return a;
}

SpineAction::SpineAction(std::unique_ptr<Skeleton> skeleton, const std::string& name, bool loop, bool blocking,
                         int track)
    : ActionBase(blocking), skeleton_(std::move(skeleton)), name_(name), loop_(loop), track_(track) {
    skeleton_->node()->retain();
}

SpineAction::~SpineAction() {
    dropListener();
    skeleton_->node()->release();
}

void SpineAction::dropListener() {
    auto& owners = listenerOwners();
    auto it = owners.find(skeleton_->node());
    if (it != owners.end() && it->second == this) {
        owners.erase(it);
        skeleton_->setCompleteListener({});
    }
}

void SpineAction::onStart() {
    skeleton_->setToSetupPose();
    skeleton_->setVisible(true);
    skeleton_->setAnimation(track_, name_, loop_);
    std::weak_ptr<bool> completed = completed_;
    skeleton_->setCompleteListener([completed, name = name_](const std::string& animation) {
        if (animation != name) return;
        if (auto flag = completed.lock()) *flag = true;
    });
    listenerOwners()[skeleton_->node()] = this;
    ActionBase::onStart();
}

void SpineAction::update(float) {
    if (isDone() || !*completed_) return;
    setDone();
    // Done for good: a finished action kept alive somewhere must not later
    // clear a listener that whoever uses the skeleton next has set.
    dropListener();
}

}  // namespace larder
