/*
 * Lays cards in a row on one container node and moves the container under the finger, rescaling
 * and reordering the cards from their distance to the view's middle. A touch passes through began,
 * moved and ended; ending it schedules a step that coasts with falling speed until the row is slow
 * or past an end. That step then hands over to the snap, which centres the nearest card and
 * reports it through the selection callback. Card positions stay fixed inside the container, so a
 * card's place in the view is its own x plus the container's.
 */
#include "util/CoverFlowView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"

namespace larder {

namespace {
constexpr int kSnapTag = 0x5a9;
}

CoverFlowView* CoverFlowView::create(const eng::Rect& rect, float cardDistance, float scaleFactor) {
    return eng::createAndInit<CoverFlowView>(rect, cardDistance, scaleFactor);
}

bool CoverFlowView::init(const eng::Rect& rect, float cardDistance, float scaleFactor) {
    // Written as a negation so that NaN fails too; the distance is later used as a divisor.
    if (!Node::init() || !(cardDistance > 0)) return false;
    viewSize_ = rect.size;
    setContentSize(rect.size);
    setPosition(rect.origin);
    distance_ = cardDistance;
    factor_ = scaleFactor;
    minScale_ = 1 - scaleFactor;
    noScale_ = scaleFactor < 1e-4f;
    origin_ = {viewSize_.width / 2, viewSize_.height / 2};
    container_ = eng::Node::create();
    addChild(container_);
    listener_ = eng::EventListenerTouchOneByOne::create();
    listener_->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](eng::Touch* t, eng::Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void CoverFlowView::onExit() {
    if (listener_ != nullptr) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_ = nullptr;
    Node::onExit();
}

// With a distance of 100 and a factor of 0.3, a card 50 away gets 1 - 0.5 * 0.3 = 0.85, and from
// 100 outwards it stays at 0.7.
float CoverFlowView::cardScale(float d, float cardDistance, float scaleFactor) {
    const float minimum = 1 - scaleFactor;
    return std::max(1 - std::fabs(d) / cardDistance * scaleFactor, minimum);
}

// The middle card gets 1000 and one 100 away gets 990. The cast drops fractions, so cards less
// than 10 units apart in distance can share an order.
int CoverFlowView::cardZOrder(float d) { return 1000 - static_cast<int>(std::fabs(d) * 0.1f); }

void CoverFlowView::addCard(eng::Node* card) { addCard(card, 0, -1); }
void CoverFlowView::addCard(eng::Node* card, int z) { addCard(card, z, -1); }

void CoverFlowView::addCard(eng::Node* card, int z, int tag) {
    if (card == nullptr) return;
    if (tag >= 0) card->setTag(tag);
    container_->addChild(card, z);
    cards_.push_back(card);
    card->setPosition({origin_.x + static_cast<float>(cards_.size() - 1) * distance_, origin_.y});
    adjustCardScale();
}

void CoverFlowView::layCards() {
    for (std::size_t i = 0; i < cards_.size(); ++i)
        cards_[i]->setPosition({origin_.x + static_cast<float>(i) * distance_, origin_.y});
    adjustCardScale();
}

// Shifts the row's origin instead of the container, so the card is centred when the container
// stands at x 0. In a view 600 wide with cards 100 apart, index 2 puts the origin at 100 and card
// 2 at 300, the middle.
void CoverFlowView::startMiddleIndex(int index) {
    middleIndex_ = index;
    origin_ = {viewSize_.width / 2 - static_cast<float>(index) * distance_, viewSize_.height / 2};
    layCards();
    lastPosition_ = container_->getPosition();
}

void CoverFlowView::setOffsetPosition(const eng::Vec2& position) { setPosition(position); }

eng::Node* CoverFlowView::getCardByIndex(int index) const {
    return index >= 0 && index < getCardCount() ? cards_[static_cast<std::size_t>(index)] : nullptr;
}

int CoverFlowView::getCurCardIndex() const {
    if (cards_.empty()) return 0;
    // The added 5 makes a card current slightly before it reaches the middle. With the origin at
    // the middle and a distance of 100, container x -95 gives 100 / 100 = 1, while -94 gives 0.99,
    // truncated to 0.
    const float at = (viewSize_.width / 2 - origin_.x - container_->getPositionX() + 5) / distance_;
    const int index = static_cast<int>(at);  // truncated, as the row is read
    return std::clamp(index, 0, getCardCount() - 1);
}

float CoverFlowView::distanceFromMiddle(int index, float containerX) const {
    return containerX + cards_[static_cast<std::size_t>(index)]->getPositionX() - viewSize_.width / 2;
}

void CoverFlowView::applyScale(float containerX) {
    for (int i = 0; i < getCardCount(); ++i) {
        const float d = distanceFromMiddle(i, containerX);
        eng::Node* card = cards_[static_cast<std::size_t>(i)];
        if (!noScale_) card->setScale(cardScale(d, distance_, factor_));
        card->setLocalZOrder(cardZOrder(d));
    }
}

void CoverFlowView::adjustCardScale() { applyScale(container_->getPositionX()); }

void CoverFlowView::adjustScrollView(float delta) {
    container_->setPositionX(container_->getPositionX() + delta);
    adjustCardScale();
}

bool CoverFlowView::onTouchBegan(eng::Touch* touch) {
    if (!isVisible()) return false;
    const eng::Vec2 at = convertToNodeSpace(touch->getLocation());
    if (at.x < 0 || at.y < 0 || at.x > viewSize_.width || at.y > viewSize_.height) return false;
    if (touchBegan_) touchBegan_();
    // Clears the speed of an earlier fling: a touch that never moves then ends in a snap at the
    // first step, and a row still coasting stops the same way.
    velocity_ = {};
    touching_ = true;
    return true;
}

void CoverFlowView::onTouchMoved(eng::Touch* touch) {
    if (!touching_) return;
    // A running snap would pull against the finger. Stopping it also drops its final callback, so
    // the interrupted selection is not reported.
    container_->stopAllActions();
    if (decelerating_) {
        unschedule("decelerate");
        decelerating_ = false;
    }
    const float delta = touch->getDelta().x;
    adjustScrollView(delta);
    velocity_ = {delta, 0};
}

void CoverFlowView::onTouchEnded(eng::Touch*) {
    if (!touching_) return;
    touching_ = false;
    if (cards_.empty()) return;
    decelerating_ = true;
    schedule([this](float dt) { deceleration(dt); }, "decelerate");
}

// Runs once per frame and ignores the elapsed time, so speed is in units per frame. A last drag
// delta of 20 moves the row by 20, then 19, then 18.05, and falls below kStopSpeed after 14 steps.
void CoverFlowView::deceleration(float) {
    adjustScrollView(velocity_.x);
    velocity_ = velocity_ * kFriction;
    const float x = container_->getPositionX();
    // Past the first card (it stands right of the middle) or the last.
    const bool pastEnd = distanceFromMiddle(0, x) > 0 || distanceFromMiddle(getCardCount() - 1, x) < 0;
    const bool slow = std::fabs(velocity_.x) <= kStopSpeed && std::fabs(velocity_.y) <= kStopSpeed;
    if (!slow && !pastEnd) return;
    unschedule("decelerate");
    decelerating_ = false;
    adjusetEndScrollView();
}

void CoverFlowView::adjusetEndScrollView() {
    if (cards_.empty()) return;
    const float x = container_->getPositionX();
    int nearest = 0;
    for (int i = 1; i < getCardCount(); ++i)
        if (std::fabs(distanceFromMiddle(i, x)) < std::fabs(distanceFromMiddle(nearest, x))) nearest = i;
    const float d = distanceFromMiddle(nearest, x);
    // Scales and orders are set at once for where the row will stop, because the move action does
    // not update them on its way.
    applyScale(x - d);
    container_->stopActionByTag(kSnapTag);
    // A card right of the middle has a positive d, so the row moves left by d. State and callback
    // wait for the move to finish.
    eng::Action* snap = eng::Sequence::create({eng::MoveBy::create(kSnapSeconds, {-d, 0}), eng::CallFunc::create([this, nearest] {
                                                   lastPosition_ = container_->getPosition();
                                                   middleIndex_ = nearest;
                                                   if (selected_) selected_(getCardByIndex(nearest), nearest);
                                               })});
    snap->setTag(kSnapTag);
    container_->runAction(snap);
}

}  // namespace larder
