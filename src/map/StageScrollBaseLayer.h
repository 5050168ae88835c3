#pragma once
// An experimental level selector: a vertical stack of items in which the
// selected item stands in the middle of the screen, the items after it
// recede upwards and shrink, and the items before it leave the screen
// downwards; dragging the finger moves the selection by one item per 80
// points. StageScrollLayer is its demonstration with ten placeholder items
// that steps from the first to the last by itself; the scene flow reaches
// it only through the developer tag StageScroll.
#include <functional>
#include <vector>

#include "engine/core/Layer.h"

namespace eng {
class Touch;
class Event;
}  // namespace eng

namespace larder {

class StageBaseItemNode : public eng::Node {
public:
    static StageBaseItemNode* create();
    bool init() override;
    // Moves a 1/rate of the way to the target each frame; whole points, so
    // it lands on the target from above as from below.
    void update(float dt) override;
    void setRate(float rate) { rate_ = rate; }
    void setEndPos(const eng::Vec2& p) { end_ = p; }
    void setEndScale(float s) { endScale_ = s; }
    void setToEndState();
    void showSceneImage(const eng::Vec2& p);
    const eng::Vec2& getEndPos() const { return end_; }
    float getEndScale() const { return endScale_; }
    bool isShown() const { return shown_; }

    // One step of the approach of a coordinate to its target.
    static float approach(float value, float target, float rate);

private:
    eng::Vec2 end_;
    float endScale_ = 1;
    float rate_ = 4;
    bool shown_ = false;
};

class StageScrollBaseLayer : public eng::Layer {
public:
    static constexpr float kStepDistance = 80;

    bool init() override;
    void update(float dt) override;
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);

    void setStageTotalNum(int n) { count_ = n; }
    void setInitIndex(int i) { initIndex_ = i; }
    int getSelectedIndex() const { return selected_; }
    void setSelectedIndex(int i);
    void setDeterminJump();
    void showItems();
    void setOnScrollChange(std::function<void(int)> cb) { onChange_ = std::move(cb); }
    void determindLayout(int selected, bool immediate);
    const std::vector<StageBaseItemNode*>& getItems() const { return items_; }
    const std::vector<eng::Vec2>& getAnchors() const { return anchors_; }

protected:
    void _createItems();
    void _onNodeSelected(int a);

    std::vector<eng::Vec2> anchors_;
    std::vector<StageBaseItemNode*> items_;
    int count_ = 0;
    int initIndex_ = 0;
    int selected_ = -1;
    float touchY_ = 0;
    bool shown_ = false;
    std::function<void(int)> onChange_;
};

class StageScrollLayer : public StageScrollBaseLayer {
public:
    static StageScrollLayer* create();
    bool init() override;
    void jump2back();

private:
    int lastIndex_ = 9;
};

}  // namespace larder
