/*
 * Draws the soup as one moving node, liquid_, seen through the stencil of clip_. The colour body
 * and the surface skeleton both hang on liquid_, so its y is the soup's height. rise and
 * resetHeight stop the tagged move before they touch it, so two rises never pull at it together.
 */
#include "board/view/Soup.h"

#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/media/ClippingNode.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
constexpr int kRiseTag = 61;
// The liquid under the surface reaches well below the board's bottom edge,
// so that no rise shows its lower end.
constexpr float kLiquidDepth = 900;
const eng::Color4B kBroth{214, 140, 60, 150};
}  // namespace

Soup* Soup::create() { return eng::createAndInit<Soup>(); }

bool Soup::init() {
    if (!eng::Node::init()) return false;
    stencil_ = eng::Node::create();
    clip_ = eng::ClippingNode::create(stencil_);
    clip_->setAlphaThreshold(0.05f);
    addChild(clip_);
    liquid_ = eng::Node::create();
    clip_->addChild(liquid_);
    if (eng::LayerColor* body = eng::LayerColor::create(kBroth, 720, kLiquidDepth)) {
        // Puts the top edge at the surface: at height 300 the body covers -600 to 300.
        body->setPosition({0, -kLiquidDepth});
        liquid_->addChild(body);
    }
    surface_ = SpineDataCache::getInstance()->createAnimationWithBinary("tangkuai.skel", "tangkuai.atlas", 1);
    if (surface_) {
        surface_->setAnimation(0, "daiji", true);
        liquid_->addChild(surface_);
    }
    return true;
}

void Soup::setSize(const eng::Size& size) {
    setContentSize(size);
    resetHeight(size.height);
}

void Soup::resetHeight(float height) {
    // Stopping a rise also drops its closing callback, so the resting loop is set again here.
    liquid_->stopActionByTag(kRiseTag);
    liquid_->setPosition({0, height});
    if (surface_) surface_->setAnimation(0, "daiji", true);
}

float Soup::getHeight() const { return liquid_->getPosition().y; }

void Soup::rise(float duration, float height) {
    liquid_->stopActionByTag(kRiseTag);
    if (surface_) surface_->setAnimation(0, "daiji2", true);
    eng::Action* move = eng::Sequence::create(eng::MoveTo::create(duration, {0, height}), eng::CallFunc::create([this] {
        if (surface_) surface_->setAnimation(0, "daiji", true);
    }));
    // The tag covers the whole sequence; otherwise the callback of an interrupted rise could calm
    // the surface during the next one.
    move->setTag(kRiseTag);
    liquid_->runAction(move);
}

}  // namespace larder
