/*
 * Listens for taps in the four quarters of the screen and shows a company notice when they come in
 * one of two set orders. Building the node sets up the quarters and the hidden notice; each
 * finished tap then moves one counter per sequence. Completing the delayed order starts a tagged
 * action that the next tap can still find and cancel. Completing the instant order changes the
 * text and shows the notice directly, and a touch anywhere hides it again.
 */
#include "scenes/Copyright.h"

#include "data/DBC.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Layer.h"
#include "engine/media/Label.h"

namespace larder {

const Copyright::Sequence Copyright::kDelayedSequence = {TopLeft,    TopRight,   TopLeft,  TopRight,
                                                         BottomLeft, BottomRight, BottomLeft, BottomRight};
const Copyright::Sequence Copyright::kInstantSequence = {BottomRight, BottomRight, BottomLeft, BottomLeft,
                                                         TopRight,    TopRight,    TopLeft,    TopLeft};

namespace {
// Whether a touch lies in a node's own rectangle.
bool touchInside(eng::Node* node, eng::Touch* touch) {
    const eng::Vec2 local = node->convertToNodeSpace(touch->getLocation());
    const eng::Size size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

// Counts one tap against a sequence; true when it completes it.
bool advance(const Copyright::Sequence& sequence, std::size_t& pos, int corner) {
    // The wrong tap is dropped, not tried as a new first tap: TopLeft, TopLeft puts the delayed
    // counter back to 0, and a TopRight after that does not count either.
    if (sequence[pos] != corner) {
        pos = 0;
        return false;
    }
    if (++pos < sequence.size()) return false;
    // Back to the start after the eighth tap, so the sequence can be entered again and pos stays a
    // valid index.
    pos = 0;
    return true;
}
}  // namespace

Copyright* Copyright::create() { return eng::createAndInit<Copyright>(); }

std::string Copyright::tableText(int row) {
    DBC table;
    table.readDataFromFile(kTextTable);
    // The text is copied while the table it was read from still exists; null becomes an empty
    // string.
    const char* text = table.getString(row, 1);
    return text == nullptr ? std::string() : std::string(text);
}

bool Copyright::init() {
    if (!Node::init()) return false;
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    struct Place {
        int tag;
        eng::Vec2 anchor;
        eng::Vec2 position;
    };
    // Each area is anchored at its own corner, so four half-sized areas tile the screen: TopRight
    // hangs from (width, height) and covers the upper right quarter.
    const Place places[] = {{TopLeft, {0, 1}, {0, size.height}},
                            {TopRight, {1, 1}, {size.width, size.height}},
                            {BottomLeft, {0, 0}, {0, 0}},
                            {BottomRight, {1, 0}, {size.width, 0}}};
    for (const Place& p : places) {
        eng::Node* area = eng::Node::create();
        area->setContentSize({size.width / 2, size.height / 2});
        area->setAnchorPoint(p.anchor);
        area->setPosition(p.position);
        addChild(area, 0, p.tag);
        auto* touch = eng::EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(false);
        touch->onTouchBegan = [area](eng::Touch* t, eng::Event*) { return touchInside(area, t); };
        // The tag is captured by value because p refers to an array that is gone when init
        // returns.
        touch->onTouchEnded = [this, tag = p.tag](eng::Touch*, eng::Event*) { cornerTapped(tag); };
        dispatcher->addEventListenerWithSceneGraphPriority(touch, area);
    }

    company_ = eng::LayerColor::create(eng::Color4B(255, 255, 255, 255), size.width - 100, 150);
    company_->setPosition((size.width - company_->getContentSize().width) / 2, (size.height - 150) / 2);
    company_->setName(kCompanyLayerName);
    company_->setVisible(false);
    addChild(company_, 1);
    label_ = eng::Label::createWithSystemFont(tableText(0), "", 30);
    if (label_ != nullptr) {
        label_->setTextColor(eng::Color4B(0, 0, 0, 255));
        label_->setPosition(company_->getContentSize().width / 2, 75);
        company_->addChild(label_);
    }
    auto* hide = eng::EventListenerTouchOneByOne::create();
    // Hidden, the notice claims nothing, so the map keeps every touch.
    hide->onTouchBegan = [this](eng::Touch*, eng::Event*) { return company_->isVisible(); };
    // The tap that completes the instant sequence began while the notice was hidden and so was not
    // claimed here; its end does not close the notice again.
    hide->onTouchEnded = [this](eng::Touch*, eng::Event*) { company_->setVisible(false); };
    dispatcher->addEventListenerWithSceneGraphPriority(hide, company_);
    return true;
}

void Copyright::cornerTapped(int corner) {
    // While the delayed notice is pending, a tap on a corner only cancels it and moves neither
    // counter.
    if (company_->getActionByTag(kDelayedShowTag) != nullptr) {
        company_->stopActionByTag(kDelayedShowTag);
        return;
    }
    // Both counters must see every tap that gets this far, so both calls are made before either
    // result is used.
    const bool delayed = advance(kDelayedSequence, delayedPos_, corner);
    const bool instant = advance(kInstantSequence, instantPos_, corner);
    if (delayed) {
        eng::Action* show = eng::Sequence::create(eng::DelayTime::create(kShowDelay), eng::Show::create());
        show->setTag(kDelayedShowTag);
        company_->runAction(show);
    }
    if (instant) {
        if (label_ != nullptr) label_->setString(tableText(1));
        company_->setVisible(true);
    }
}

}  // namespace larder
