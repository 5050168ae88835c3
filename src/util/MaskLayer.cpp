/*
 * Draws a dimming colour through an inverted clipping node whose stencil children are the holes,
 * and sorts touches by the same holes. Two listeners split the work: one claims touches outside
 * the holes, the other claims touches inside them only if the wrapped listener accepts. Showing
 * and hiding go through setVisible, which switches both listeners and updates the shared count of
 * visible masks. Fades run as tagged actions, so a new fade or a hide first cancels what an
 * earlier one left pending.
 */
#include "util/MaskLayer.h"

#include <algorithm>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteBatchNode.h"
#include "engine/media/SpriteFrameCache.h"

namespace larder {

namespace {
// Changed only by updateCounted and the destructor, with counted_ telling whether a mask has its
// share in it.
int visibleMasks = 0;
constexpr int kFadeTag = 0x4D41534B;  // the mask's own fades and their follow-ups

void growTo(eng::Rect* box, bool* any, const eng::Vec2& p) {
    if (!*any) {
        *box = eng::Rect(p, eng::Size::ZERO);
        *any = true;
        return;
    }
    const float minX = std::min(box->getMinX(), p.x), minY = std::min(box->getMinY(), p.y);
    const float maxX = std::max(box->getMaxX(), p.x), maxY = std::max(box->getMaxY(), p.y);
    *box = eng::Rect(minX, minY, maxX - minX, maxY - minY);
}

// The area a hole covers, in the hole's own space: its content rectangle, or,
// for nodes that have no size of their own (drawn shapes, batches,
// containers), what they and their visible children draw.
bool holeArea(const eng::Node* hole, eng::Rect* out) {
    const eng::Size s = hole->getContentSize();
    if (s.width > 0 && s.height > 0) {
        *out = eng::Rect(eng::Vec2::ZERO, s);
        return true;
    }
    // Nodes without a size are measured by recursion: drawn bounds first, then the areas of
    // visible children. If nothing turns up the result is false and the node opens no hole.
    bool any = false;
    eng::Rect box;
    if (const auto* d = dynamic_cast<const eng::DrawNode*>(hole); d && !d->empty()) {
        const eng::Rect r = d->getDrawnBounds();
        growTo(&box, &any, r.origin);
        growTo(&box, &any, {r.getMaxX(), r.getMaxY()});
    }
    for (const eng::Node* c : hole->getChildren()) {
        eng::Rect r;
        if (!c->isVisible() || !holeArea(c, &r)) continue;
        const eng::AffineTransform t = c->getNodeToParentTransform();
        // All four corners are mapped, because under a rotation any of them may become the
        // outermost; two opposite ones would give too small a box.
        for (const eng::Vec2& p : {r.origin, eng::Vec2(r.getMaxX(), r.getMinY()), eng::Vec2(r.getMinX(), r.getMaxY()),
                                   eng::Vec2(r.getMaxX(), r.getMaxY())})
            growTo(&box, &any, t.apply(p));
    }
    if (any) *out = box;
    return any;
}
}  // namespace

int MaskLayer::getVisibleCount() { return visibleMasks; }

MaskLayer* MaskLayer::create(eng::EventListenerTouchOneByOne* wrapped, float alphaThreshold) {
    return eng::createAndInit<MaskLayer>(wrapped, alphaThreshold);
}

bool MaskLayer::init(eng::EventListenerTouchOneByOne* wrapped, float alphaThreshold) {
    if (!Layer::init()) return false;
    wrapped_ = wrapped;
    stencil_ = eng::Node::create();
    clip_ = eng::ClippingNode::create(stencil_.get());
    clip_->setInverted(true);
    clip_->setAlphaThreshold(alphaThreshold);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    dim_ = eng::LayerColor::create(eng::Color4B(0, 0, 0, kDimAlpha), win.width, win.height);
    clip_->addChild(dim_);
    Layer::addChild(clip_);

    block_ = eng::EventListenerTouchOneByOne::create();
    block_->setSwallowTouches(true);
    block_->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return !isInHole(t->getLocation()); };

    pass_ = eng::EventListenerTouchOneByOne::create();
    // The touch id is remembered only when the wrapped handler accepts the touch, so its later
    // moves and its end reach that handler, and touches it refused do not.
    pass_->onTouchBegan = [this](eng::Touch* t, eng::Event* e) {
        if (!isInHole(t->getLocation()) || !wrapped_ || !wrapped_->onTouchBegan) return false;
        const eng::RefPtr<MaskLayer> keep(this);  // the handler may remove the mask
        if (!wrapped_->onTouchBegan(t, e)) return false;
        forwarded_.insert(t->getId());
        return true;
    };
    pass_->onTouchMoved = [this](eng::Touch* t, eng::Event* e) {
        const eng::RefPtr<MaskLayer> keep(this);
        if (wrapped_ && forwarded_.count(t->getId()) && wrapped_->onTouchMoved) wrapped_->onTouchMoved(t, e);
    };
    pass_->onTouchEnded = [this](eng::Touch* t, eng::Event* e) {
        const eng::RefPtr<MaskLayer> keep(this);
        // erase returns 1 only for an id still held, so one touch is ended or cancelled at most
        // once. After hiding or leaving the scene the set is empty and nothing more is forwarded.
        if (forwarded_.erase(t->getId()) && wrapped_ && wrapped_->onTouchEnded) wrapped_->onTouchEnded(t, e);
    };
    pass_->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) {
        const eng::RefPtr<MaskLayer> keep(this);
        if (forwarded_.erase(t->getId()) && wrapped_ && wrapped_->onTouchCancelled) wrapped_->onTouchCancelled(t, e);
    };
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->addEventListenerWithSceneGraphPriority(block_.get(), this);
    events->addEventListenerWithSceneGraphPriority(pass_.get(), this);

    visible_ = false;
    block_->setEnabled(false);
    pass_->setEnabled(false);
    return true;
}

MaskLayer::~MaskLayer() {
    // Gives back this mask's share if it is destroyed while still counted.
    if (counted_) visibleMasks = std::max(0, visibleMasks - 1);
}

// Changes the count only when the state flips, so repeated calls to setVisible or a repeated enter
// cannot count a mask twice.
void MaskLayer::updateCounted() {
    const bool shouldCount = visible_ && present_;
    if (shouldCount == counted_) return;
    counted_ = shouldCount;
    visibleMasks = counted_ ? visibleMasks + 1 : std::max(0, visibleMasks - 1);
}

void MaskLayer::onEnter() {
    Layer::onEnter();
    present_ = true;
    updateCounted();
}

void MaskLayer::onExit() {
    present_ = false;
    updateCounted();
    forwarded_.clear();
    Layer::onExit();
}

void MaskLayer::addStencil(eng::Node* node) {
    if (node) stencil_->addChild(node);
}

bool MaskLayer::addStencil(const std::string& picture, const eng::Vec2& position, const eng::Size& size) {
    eng::Sprite* s = eng::SpriteFrameCache::getInstance()->hasSpriteFrame(picture)
                         ? eng::Sprite::createWithSpriteFrameName(picture)
                         : eng::Sprite::create(picture);
    // A picture that did not load opens nothing: the caller's fallback does.
    if (!s || s->getContentSize().width <= 0 || s->getContentSize().height <= 0) return false;
    s->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    s->setPosition(position);
    const eng::Size natural = s->getContentSize();
    // A zero in either dimension keeps the picture's natural size. Otherwise a 50 by 20 picture
    // asked to be 100 by 100 is scaled by 2 and 5.
    if (size.width != 0 && size.height != 0 && natural.width > 0 && natural.height > 0)
        s->setScale(size.width / natural.width, size.height / natural.height);
    stencil_->addChild(s);
    return true;
}

void MaskLayer::addStencil(const eng::Vec2& position, const eng::Size& size) {
    eng::DrawNode* d = eng::DrawNode::create();
    d->drawSolidRect(position, position + eng::Vec2(size.width, size.height), eng::Color4B::BLACK);
    stencil_->addChild(d);
}

void MaskLayer::removeAllStencil() { stencil_->removeAllChildren(); }

void MaskLayer::setInverted(bool inverted) { clip_->setInverted(inverted); }

void MaskLayer::setVisible(bool visible) {
    Layer::setVisible(visible);
    block_->setEnabled(visible);
    pass_->setEnabled(visible);
    if (!visible) forwarded_.clear();
    updateCounted();
}

bool MaskLayer::isSwallowingTouches() const { return block_->isSwallowTouches(); }

// Takes the point into each hole's own space, where the area is an upright rectangle even if the
// hole is rotated or scaled. The test uses that rectangle alone, so transparent corners of a
// picture count as part of the hole.
bool MaskLayer::isInHole(const eng::Vec2& world) const {
    // The stencil is drawn in the clipping node's space.
    const eng::AffineTransform containerToWorld =
        clip_->getNodeToWorldTransform().concat(stencil_->getNodeToParentTransform());
    for (const eng::Node* hole : stencil_->getChildren()) {
        if (!hole->isVisible()) continue;  // a hidden hole shows no opening
        eng::Rect area;
        if (!holeArea(hole, &area)) continue;
        const eng::AffineTransform toWorld = containerToWorld.concat(hole->getNodeToParentTransform());
        if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) continue;  // scaled to nothing: no opening
        if (area.containsPoint(toWorld.inverse().apply(world))) return true;
    }
    return false;
}

// A fade has two halves under the same tag: the opacity change on the dimming layer and the
// follow-up on the mask. Both must stop, or an old follow-up could hide a mask that has just been
// shown again.
void MaskLayer::stopFades() {
    dim_->stopAllActionsByTag(kFadeTag);
    stopAllActionsByTag(kFadeTag);
}

void MaskLayer::fadeIn(float seconds, bool absolute, std::uint8_t alpha) {
    stopFades();  // a pending fade-out must not hide or remove the mask later
    setVisible(true);
    // Restores what fadeOut, hide or fadeOutAndRemove switched off.
    block_->setSwallowTouches(true);
    dim_->setOpacity(0);
    int target = alpha;
    const int count = visibleMasks;
    // The count is read after setVisible, so it normally includes this mask. With alpha 200 and
    // three masks visible the target is 200 - 66 * 2 = 68; with five it would be -64 and is held
    // at 0.
    if (!absolute && count > 1) target = std::max(0, alpha - (alpha / 3) * (count - 1));
    eng::Action* fade = dim_->runAction(eng::FadeTo::create(seconds, static_cast<std::uint8_t>(target)));
    fade->setTag(kFadeTag);
}

void MaskLayer::fadeOut() {
    stopFades();
    // The listener still claims touches outside the holes during the fade, but no longer keeps
    // them from listeners below.
    block_->setSwallowTouches(false);
    dim_->runAction(eng::FadeTo::create(0.3f, 0))->setTag(kFadeTag);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::CallFunc::create([this] {
                  // Not hide(): that would stop the very sequence running this.
                  block_->setSwallowTouches(false);
                  setVisible(false);
              })))
        ->setTag(kFadeTag);
}

void MaskLayer::hide() {
    stopFades();
    block_->setSwallowTouches(false);
    setVisible(false);
}

// The mask is never hidden here, so it stays in the visible count during the fade and leaves it
// through onExit or the destructor. A fadeIn before the end cancels the removal.
void MaskLayer::fadeOutAndRemove(float seconds) {
    stopFades();
    block_->setSwallowTouches(false);
    dim_->runAction(eng::FadeTo::create(seconds, 0))->setTag(kFadeTag);
    runAction(eng::Sequence::create(eng::DelayTime::create(seconds), eng::RemoveSelf::create()))->setTag(kFadeTag);
}

// The clipping node and the dimming layer are held by plain pointers and kept alive by the child
// tree. Emptying that tree would leave clip_ and dim_ dangling for later fades and hole tests.
void MaskLayer::removeAllChildrenWithCleanup(bool) {}

}  // namespace larder
