#pragma once
// A horizontal card carousel: cards in a row on a container that a drag
// moves; the card nearest the middle is the largest and in front. A fling
// slows down frame by frame and the row then snaps its nearest card to the
// middle in 0.2 s and reports it. Main thread only.
#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

namespace eng {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace eng

namespace larder {

class CoverFlowView : public eng::Node {
public:
    static constexpr float kFriction = 0.95f;
    static constexpr float kStopSpeed = 10;
    static constexpr float kSnapSeconds = 0.2f;

    using SelectionCallback = std::function<void(eng::Node* card, int index)>;

    // A view of rect's size at rect's origin; cards `cardDistance` apart,
    // shrinking by `scaleFactor` per card distance from the middle.
    static CoverFlowView* create(const eng::Rect& rect, float cardDistance, float scaleFactor);
    bool init(const eng::Rect& rect, float cardDistance, float scaleFactor);
    void onExit() override;

    void addCard(eng::Node* card);
    void addCard(eng::Node* card, int z);
    void addCard(eng::Node* card, int z, int tag);
    // Puts card i in the middle (the row is laid again).
    void startMiddleIndex(int index);
    // Where the view stands in its parent.
    void setOffsetPosition(const eng::Vec2& position);
    eng::Node* getCardByIndex(int index) const;  // null outside 0..count-1
    int getCardCount() const { return static_cast<int>(cards_.size()); }
    int getCurCardIndex() const;

    // Scale and z-order of every card from where it stands now.
    void adjustCardScale();
    // Moves the row by a horizontal delta and updates the scales.
    void adjustScrollView(float delta);
    // The snap: the card nearest the middle is centred and reported.
    void adjusetEndScrollView();

    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    void setTouchBeganCallback(std::function<void()> cb) { touchBegan_ = std::move(cb); }
    void setSelectionCallback(SelectionCallback cb) { selected_ = std::move(cb); }

    eng::Node* getContainer() const { return container_; }
    const eng::Vec2& getVelocity() const { return velocity_; }
    bool isDecelerating() const { return decelerating_; }
    float getCardDistance() const { return distance_; }

    // The scale of a card `d` from the middle: it shrinks linearly with the
    // distance and stays at the minimum from there on, never growing back.
    static float cardScale(float d, float cardDistance, float scaleFactor);
    // The z-order of a card `d` from the middle: nearer is in front.
    static int cardZOrder(float d);

private:
    void layCards();
    void deceleration(float dt);
    // The card's horizontal distance from the view's middle, with the
    // container at `containerX`.
    float distanceFromMiddle(int index, float containerX) const;
    void applyScale(float containerX);

    std::vector<eng::Node*> cards_;
    eng::Node* container_ = nullptr;
    eng::Size viewSize_;
    float distance_ = 0;
    float factor_ = 0;
    float minScale_ = 1;
    bool noScale_ = false;
    eng::Vec2 origin_;
    int middleIndex_ = 0;
    eng::Vec2 velocity_;
    eng::Vec2 lastPosition_;
    bool decelerating_ = false;
    bool touching_ = false;
    eng::EventListenerTouchOneByOne* listener_ = nullptr;
    std::function<void()> touchBegan_;
    SelectionCallback selected_;
};

}  // namespace larder
