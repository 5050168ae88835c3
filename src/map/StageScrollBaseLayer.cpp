/*
 * Drives a stack of items around one selected index. A drag, a jump or the demonstration's timer
 * changes the index, determindLayout then gives each item a target position and scale, and the
 * layer's update moves the items a step closer every frame. The items must exist before a layout
 * can reach them, so the total is set first, then showItems is called, and only then is a jump of
 * use.
 */
#include "map/StageScrollBaseLayer.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/RandomSource.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"

namespace larder {

StageBaseItemNode* StageBaseItemNode::create() { return eng::createAndInit<StageBaseItemNode>(); }

bool StageBaseItemNode::init() {
    // Moved by its layer's update, not by a schedule of its own.
    return Node::init();
}

// With rate 4, going from 0 to 10 gives 2.5, rounded to 3, then 4.75, rounded to 5, and so on
// through 7, 8 and 9 to 10.
float StageBaseItemNode::approach(float value, float target, float rate) {
    const float next = value + (target - value) / rate;
    // Rounded towards the target: rounding always up would stall one point
    // short of a target below (the step rounds back to where it was).
    return target >= value ? std::ceil(next) : std::floor(next);
}

void StageBaseItemNode::update(float) {
    const eng::Vec2 p = getPosition();
    setPosition(approach(p.x, end_.x, rate_), approach(p.y, end_.y, rate_));
    setScale(getScale() + (endScale_ - getScale()) / rate_);
    // Scale decides visibility: an item heading for 1.1 vanishes once it reaches 1.05, and one
    // shrinking towards 0.1 vanishes at 0.2.
    setVisible(getScale() > 0.2f && getScale() < 1.05f);
}

void StageBaseItemNode::setToEndState() {
    setPosition(end_);
    setScale(endScale_);
    setVisible(endScale_ > 0.2f && endScale_ < 1.05f);
}

// Only the first call places the item and builds its picture; later calls leave its movement
// alone. The flag is set before loading, so a missing picture is not tried again.
void StageBaseItemNode::showSceneImage(const eng::Vec2& p) {
    if (shown_) return;
    shown_ = true;
    setPosition(p);
    // One counter serves all items, so the labels follow the order in which pictures are made and
    // run on into a later layer.
    static int number = 0;
    eng::Sprite* picture = eng::Sprite::create("test.jpg");
    if (picture == nullptr) return;
    picture->setAnchorPoint({0.5f, 0.0f});
    eng::RandomSource* random = eng::Director::getInstance()->getRandom();
    picture->setColor(eng::Color3B(static_cast<std::uint8_t>(random->randomInt(0, 255)),
                                   static_cast<std::uint8_t>(random->randomInt(0, 255)),
                                   static_cast<std::uint8_t>(random->randomInt(0, 255))));
    if (eng::Label* label = eng::Label::createWithSystemFont(std::to_string(number++), "", 50)) picture->addChild(label);
    addChild(picture);
}

bool StageScrollBaseLayer::init() {
    if (!Layer::init()) return false;
    const float cx = eng::Director::getInstance()->getWinSize().width / 2;
    // Index 0 is the exit below the screen, 1 the selected place, and 2 to 6 the places for items
    // one to five steps after it.
    anchors_ = {{cx, -500}, {cx, 0}, {cx, 250}, {cx, 400}, {cx, 450}, {cx, 400}, {cx, 400}};
    scheduleUpdate();
    return true;
}

void StageScrollBaseLayer::update(float dt) {
    for (StageBaseItemNode* item : items_) item->update(dt);
}

// With s = 2, items 0 and 1 go to anchor 0, item 2 to anchor 1, items 3 to 7 to anchors 2 to 6,
// and later ones wait at anchor 6 without a picture being made for them.
void StageScrollBaseLayer::determindLayout(int s, bool immediate) {
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        StageBaseItemNode* item = items_[static_cast<std::size_t>(i)];
        if (i == s) {
            item->setEndPos(anchors_[1]);
            item->setEndScale(1);
            item->showSceneImage(anchors_[1] - eng::Vec2(0, 50));
        } else if (i < s) {
            item->setEndPos(anchors_[0]);
            item->setEndScale(1.1f);
            item->showSceneImage(anchors_[0]);
        } else if (i - s <= 5) {
            item->setEndPos(anchors_[static_cast<std::size_t>(i - s + 1)]);
            // One step behind gives 1 - 0.18 = 0.82, four steps 0.28, and five steps 0.1, which is
            // too small to be shown.
            item->setEndScale(1 - 0.9f * static_cast<float>(i - s) / 5);
            item->showSceneImage(anchors_[static_cast<std::size_t>(i - s + 1)] - eng::Vec2(0, 100));
        } else {
            item->setEndPos(anchors_[6]);
            item->setEndScale(0.1f);
        }
        item->setRate(4);
        // Overrides the starting position showSceneImage may just have set, so nothing slides in.
        if (immediate) item->setToEndState();
    }
}

void StageScrollBaseLayer::setSelectedIndex(int i) {
    // An unchanged or out-of-range index is dropped here, so the change callback runs only for a
    // real change.
    if (i == selected_ || i < 0 || i >= count_) return;
    selected_ = i;
    determindLayout(i, false);
    if (onChange_) onChange_(i);
}

// Sets the index directly, without the range check and without telling the change callback.
void StageScrollBaseLayer::setDeterminJump() {
    selected_ = initIndex_ < 0 ? 0 : initIndex_;
    determindLayout(selected_, true);
}

void StageScrollBaseLayer::_onNodeSelected(int a) {
    // Selects the item before a: with 1 selected, a = 3 selects 2. For a = 0 the resulting -1 is
    // refused by setSelectedIndex.
    if (a >= 0 && selected_ < a) setSelectedIndex(a - 1);
}

void StageScrollBaseLayer::_createItems() {
    for (int i = 0; i < count_; ++i) {
        StageBaseItemNode* item = StageBaseItemNode::create();
        item->setVisible(false);
        // Earlier items get the higher order and so are drawn in front: of ten, the first has 10
        // and the last 1.
        addChild(item, count_ - i);
        items_.push_back(item);
    }
}

void StageScrollBaseLayer::showItems() {
    // The listener and the items are made once; a total set after this adds no items.
    if (!shown_) {
        shown_ = true;
        auto* touch = eng::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
        touch->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
        _createItems();
    }
    determindLayout(selected_ < 0 ? initIndex_ : selected_, false);
}

bool StageScrollBaseLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    touchY_ = touch->getLocation().y;
    return true;
}

void StageScrollBaseLayer::onTouchMoved(eng::Touch* touch, eng::Event*) {
    const float y = touch->getLocation().y;
    const float d = y - touchY_;
    // Whole steps only: a change of 170 points gives 2, and a rising y turns it into -2.
    int k = static_cast<int>(std::floor(std::fabs(d) / kStepDistance));
    if (d > 0) k = -k;
    // A jump past either end is refused whole, not shortened, and touchY_ then keeps its old
    // value.
    if (k != 0 && selected_ + k >= 0 && selected_ + k < count_) {
        setSelectedIndex(selected_ + k);
        // Counting starts afresh from here, so the 10 points left over from 170 are dropped.
        touchY_ = y;
    }
}

StageScrollLayer* StageScrollLayer::create() { return eng::createAndInit<StageScrollLayer>(); }

bool StageScrollLayer::init() {
    if (!StageScrollBaseLayer::init()) return false;
    setStageTotalNum(10);
    setInitIndex(0);
    showItems();
    setDeterminJump();
    jump2back();
    return true;
}

void StageScrollLayer::jump2back() {
    schedule(
        [this](float) {
            // From index 0, nine ticks reach index 9 and the tenth stops the timer. lastIndex_
            // must stay below the total: setSelectedIndex refuses a missing item, and the timer
            // would run on.
            if (getSelectedIndex() >= lastIndex_) {
                unschedule("jump2back");
                return;
            }
            setSelectedIndex(getSelectedIndex() + 1);
        },
        0.1f, "jump2back");
}

}  // namespace larder
