/*
 * Keeps a tree of reference-counted nodes and gives them transforms, cascading colour and opacity,
 * enter and exit hooks, actions, schedules and drawing. A parent retains its children, while the
 * pointer back to the parent is not retained and is cleared on removal or when the parent is
 * destroyed. The running state links the parts: children get hooks as they join or leave a running
 * parent, and actions and schedules started on a node that is not running are held until onEnter()
 * resumes them. Children are sorted lazily, so code that needs draw order must sort first.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {
// Starts at 1 and grows with each add or reorder, which breaks ties between equal z orders. The
// counter is per thread, so numbers are comparable just among nodes handled on one thread.
unsigned nextOrderOfArrival() {
    thread_local unsigned counter = 0;
    return ++counter;
}
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Without a Director there is nothing to unregister from, and the step is skipped. Otherwise
    // it must happen here, since the update callback and the managers' entries refer to this node
    // by plain pointer.
    if (Director* d = Director::peekInstance()) {
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getActionManager()->removeAllActionsFromTarget(this);
        d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    for (Node* child : children_) {
        // A child retained elsewhere outlives this node, so its back pointer is cleared before the
        // release. No exit hooks run on this path.
        child->parent_ = nullptr;
        child->release();
    }
    if (userObject_) userObject_->release();
}

Node* Node::create() { return createAndInit<Node>(); }

bool Node::init() { return true; }

Scheduler* Node::scheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::actionManager() const { return Director::getInstance()->getActionManager(); }

// --- tree --------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChildHelper(child, localZOrder, child->tag_, child->name_, false);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChildHelper(child, localZOrder, tag, child ? child->name_ : std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChildHelper(child, localZOrder, child ? child->tag_ : kInvalidTag, name, false);
}

// Shared end of the addChild() overloads. A null child, the node itself or a child that already
// has a parent is ignored silently; to move a node, remove it from its old parent first.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool) {
    if (!child || child == this || child->parent_) return;  // a node has one parent
    child->retain();
    children_.push_back(child);
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival();
    child->tag_ = tag;
    child->name_ = name;
    child->parent_ = this;
    childrenSorted_ = false;
    // The child is fully linked by now, so its hooks can use the parent. The second hook is held
    // back while this node's own transition is still going on; onEnterTransitionDidFinish()
    // delivers it later.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
    // The displayed values depend on the parent, so they are recomputed on joining. 255 and white
    // are neutral factors, used when cascading is off.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
}

Node* Node::getChildByTag(int tag) const {
    // kInvalidTag finds nothing, even if a child carries it. With duplicate tags the first in the
    // current child order wins, and that order can change when the children are sorted.
    if (tag == kInvalidTag) return nullptr;
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Searches depth first, going through a child's whole subtree before its next sibling. A match
// deep under the first child therefore wins over a direct second child of the same name. Sorting
// first makes the result follow z order.
Node* Node::findChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    const_cast<Node*>(this)->sortAllChildren();
    for (Node* c : children_) {
        if (c->name_ == name) return c;
        if (Node* found = c->findChildByName(name)) return found;
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// The caller supplies the child's index. Hooks and cleanup run while the child is still linked, so
// they can reach the parent; the release comes last because it may destroy the child.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    // Also covers removal by tag or name when the lookup found nothing.
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

// Works from the back, so no remaining child has to shift, and tests for emptiness each round, so
// children added by a hook are removed as well.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A fresh arrival number puts the child after its siblings of equal z order, even if the z
    // order is unchanged. setLocalZOrder() keeps the old number and so the old place among equals.
    child->orderOfArrival_ = nextOrderOfArrival();
    childrenSorted_ = false;
}

void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) return;
    localZOrder_ = z;
    if (parent_) parent_->childrenSorted_ = false;
}

// Orders by z, then by arrival: z orders 0, -1, 0 added in that sequence become -1, first 0,
// second 0. Methods that change z or add a child clear childrenSorted_, so an unchanged list costs
// nothing.
void Node::sortAllChildren() {
    if (childrenSorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenSorted_ = true;
}

void Node::setUserObject(Ref* obj) {
    // Retain comes before release so that setting the same object again cannot destroy it in
    // between.
    if (obj) obj->retain();
    if (userObject_) userObject_->release();
    userObject_ = obj;
}

// --- geometry ----------------------------------------------------------------

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScaleY(float s) { scaleY_ = s; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setSkewX(float degrees) { skewX_ = degrees; }
void Node::setSkewY(float degrees) { skewY_ = degrees; }

AffineTransform Node::getNodeToParentTransform() const {
    Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = position_;
    // Adding the anchor offset cancels the toAnchor shift. With position (10, 10) and an offset of
    // (50, 25) the anchor lands on (60, 35), and local (0, 0) on (10, 10) when there is no
    // rotation, scale or skew.
    if (ignoreAnchor_) pos += ap;
    float c = 1, s = 0;
    sinCosDegrees(rotation_, &s, &c);
    // Rotation is clockwise on screen with y up.
    AffineTransform translate{1, 0, 0, 1, pos.x, pos.y};
    AffineTransform rotate{c, -s, s, c, 0, 0};
    AffineTransform scale{scaleX_, 0, 0, scaleY_, 0, 0};
    AffineTransform skew{1, std::tan(degreesToRadians(skewY_)), std::tan(degreesToRadians(skewX_)), 1, 0, 0};
    AffineTransform toAnchor{1, 0, 0, 1, -ap.x, -ap.y};
    // The innermost transform acts first: a point is moved so the anchor is the origin, then
    // skewed, scaled, rotated and placed. Another order would change the pivot or let the scale
    // distort the rotation.
    return translate.concat(rotate.concat(scale.concat(skew.concat(toAnchor))));
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Walks up to the root on each call, with the parent's transform applied after the child's.
    // Nothing is cached, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
// position_ is in the parent's space, so the parent does the conversion; using this node's own
// transform would apply the position twice.
Vec2 Node::getWorldPosition() const { return parent_ ? parent_->convertToWorldSpace(position_) : position_; }
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

// The result is in the parent's space and leaves children out. All four corners are needed because
// rotation can make any of them extreme: a 100 by 50 node turned 90 degrees gives a box 50 wide
// and 100 high.
Rect Node::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                       t.apply({0, contentSize_.height}), t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// --- colour ------------------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity) {
    realOpacity_ = opacity;
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // Truncating product: opacity 200 under a parent at 128 shows as 25600 / 255 = 100. It cannot
    // exceed 255. The walk stops where cascading is off, as the children there do not depend on
    // this value.
    displayedOpacity_ = static_cast<std::uint8_t>(realOpacity_ * parentOpacity / 255);
    if (cascadeOpacity_)
        for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE);
}

// Same scheme as opacity, one channel at a time, with white as the neutral parent.
void Node::updateDisplayedColor(const Color3B& parent) {
    displayedColor_ = {static_cast<std::uint8_t>(realColor_.r * parent.r / 255),
                       static_cast<std::uint8_t>(realColor_.g * parent.g / 255),
                       static_cast<std::uint8_t>(realColor_.b * parent.b / 255)};
    if (cascadeColor_)
        for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    // Children are recomputed at once: switching off returns them to their own opacity, and
    // switching on applies this node's.
    for (Node* c : children_) c->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    for (Node* c : children_) c->updateDisplayedColor(enabled ? displayedColor_ : Color3B::WHITE);
}

// --- life ----------------------------------------------------------------------

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before the walk, so a child added by a hook is entered by addChildHelper(). It is not in
    // the copied list, so it is not entered twice.
    running_ = true;
    // Copy: a child's hook may change the tree.
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onEnter();
    // Releases the actions and schedules that were started before the node was running.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk for the same reason as running_ in onEnter(): a child added by a hook
    // gets its call from addChildHelper().
    transitionFinished_ = true;
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

// Pauses but removes nothing, so a node taken out without cleanup carries on when it is entered
// again. running_ is cleared before the walk, which keeps children added by a hook from being
// entered.
void Node::onExit() {
    pause();
    running_ = false;
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onExit();
}

// Stops actions and schedules through the whole subtree. It iterates children_ directly, so an
// override must not add or remove siblings here.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : children_) c->cleanup();
}

// --- actions -------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the last argument is true, and the resume() in onEnter() later
    // sets the action going.
    actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { actionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actionManager()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager()->getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}
std::size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return actionManager()->getNumberOfRunningActionsByTag(this, tag);
}

// --- schedules -------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a plain pointer to this node, so the schedule must not outlive it; the
    // destructor's unscheduleAllForTarget() sees to that.
    scheduler()->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(const Callback& cb, const std::string& key) { schedule(cb, 0.0f, key); }

void Node::schedule(const Callback& cb, float interval, const std::string& key) {
    schedule(cb, interval, Scheduler::kRepeatForever, 0.0f, key);
}

// The other schedule() overloads and scheduleOnce() end here, so the running check is in one
// place.
void Node::schedule(const Callback& cb, float interval, unsigned repeat, float delay, const std::string& key) {
    scheduler()->schedule(cb, this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(const Callback& cb, float delay, const std::string& key) {
    schedule(cb, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }
void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, const_cast<Node*>(this));
}

// Affects this node alone. Children are paused and resumed separately as onExit() and onEnter()
// reach them.
void Node::pause() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resume() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// --- drawing -----------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Hides the whole subtree, as the children are visited from here.
    if (!visible_) return;
    AffineTransform t = parentTransform.concat(getNodeToParentTransform());
    visitChildren(renderer, t, true);
}

// Children with negative z are drawn behind this node and the rest in front: with z orders -1, 0
// and 2 the sequence is -1, self, 0, 2. The first loop stops at the first z of 0 or more, so the
// list must be sorted. withSelf lets a caller leave out the node's own drawing.
void Node::visitChildren(Renderer& renderer, const AffineTransform& t, bool withSelf) {
    sortAllChildren();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, t);
    if (withSelf) draw(renderer, t);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, t);
}

void Node::draw(Renderer&, const AffineTransform&) {}

// --- cloning -------------------------------------------------------------------------

Node* Node::cloneSelf() const {
    Node* n = Node::create();
    copyPropertiesTo(n);
    return n;
}

void Node::copyPropertiesTo(Node* n) const {
    n->localZOrder_ = localZOrder_;
    n->globalZOrder_ = globalZOrder_;
    n->tag_ = tag_;
    n->name_ = name_;
    n->position_ = position_;
    n->anchorPoint_ = anchorPoint_;
    n->contentSize_ = contentSize_;
    n->ignoreAnchor_ = ignoreAnchor_;
    n->scaleX_ = scaleX_;
    n->scaleY_ = scaleY_;
    n->rotation_ = rotation_;
    n->skewX_ = skewX_;
    n->skewY_ = skewY_;
    n->visible_ = visible_;
    n->cascadeOpacity_ = cascadeOpacity_;
    n->cascadeColor_ = cascadeColor_;
    // The copy has no parent yet, so displayed equals real. addChild() applies the cascade once
    // the copy is attached.
    n->realOpacity_ = n->displayedOpacity_ = realOpacity_;
    n->realColor_ = n->displayedColor_ = realColor_;
}

// Copies the tree recursively. Sorting first gives the copies arrival numbers in the original's
// order, so equal z orders keep their sequence. A child whose clone is null is left out, and the
// result has no parent. Running actions, schedules and the user object are not copied here.
Node* Node::clone() const {
    Node* copy = cloneSelf();
    if (!copy) return nullptr;
    const_cast<Node*>(this)->sortAllChildren();
    for (const Node* c : children_) {
        if (Node* cc = c->clone()) copy->addChild(cc, c->localZOrder_);
    }
    return copy;
}

}  // namespace eng
