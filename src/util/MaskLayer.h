#pragma once
// A dimming layer with see-through holes. The holes are nodes in a stencil
// container (pictures, drawn rectangles, batches, anything); the dimming is a
// black colour layer drawn everywhere except through them. Touches outside
// every hole are swallowed; touches inside a hole go on to whatever lies
// below and, when the mask wraps a listener, to that listener as well.
//
// A mask starts hidden. The number of visible masks is shared by all masks:
// fading one in while others are shown dims it less, so stacked masks do
// not darken the screen much more than one.
#include "engine/core/EventListener.h"
#include "engine/core/Layer.h"
#include "engine/media/ClippingNode.h"

#include <set>
#include <string>

namespace larder {

class MaskLayer : public eng::Layer {
public:
    static constexpr std::uint8_t kDimAlpha = 200;

    // `wrapped` may be null; it is referenced, not registered.
    static MaskLayer* create(eng::EventListenerTouchOneByOne* wrapped, float alphaThreshold);
    bool init(eng::EventListenerTouchOneByOne* wrapped, float alphaThreshold);
    ~MaskLayer() override;

    // A hole.
    void addStencil(eng::Node* node);
    // A picture hole centred at `position`, stretched to `size` unless it is zero.
    // The picture is a sheet frame or, failing that, a file; false when neither loads.
    bool addStencil(const std::string& picture, const eng::Vec2& position, const eng::Size& size);
    // A solid rectangle hole from `position` (bottom left) of `size`.
    void addStencil(const eng::Vec2& position, const eng::Size& size);
    void removeAllStencil();
    // The holes' parent; callers may move it to line holes up with their own nodes.
    eng::Node* getStencilContainer() const { return stencil_.get(); }
    eng::LayerColor* getDimmingLayer() const { return dim_; }
    eng::ClippingNode* getClippingNode() const { return clip_; }

    void setInverted(bool inverted);
    void setVisible(bool visible) override;
    // Shows the mask and fades its dimming in from clear to `alpha` (less when
    // other masks are visible, unless `absolute`).
    void fadeIn(float seconds, bool absolute, std::uint8_t alpha);
    // Lets touches through at once, fades out in 0.3 s, then hides.
    void fadeOut();
    void hide();
    // Lets touches through at once, fades out, then leaves its parent.
    void fadeOutAndRemove(float seconds);

    bool isSwallowingTouches() const;
    // Whether a world point falls in a visible hole.
    bool isInHole(const eng::Vec2& world) const;

    // The mask keeps its own pieces: clearing its children does nothing.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void onEnter() override;
    void onExit() override;

    // How many masks are visible now.
    static int getVisibleCount();

protected:
    void updateCounted();
    void stopFades();

    eng::ClippingNode* clip_ = nullptr;
    eng::LayerColor* dim_ = nullptr;
    eng::RefPtr<eng::Node> stencil_;
    // Claims (and swallows) touches outside the holes.
    eng::RefPtr<eng::EventListenerTouchOneByOne> block_;
    // Claims, without swallowing, the hole touches the wrapped listener took.
    eng::RefPtr<eng::EventListenerTouchOneByOne> pass_;
    eng::RefPtr<eng::EventListenerTouchOneByOne> wrapped_;
    std::set<int> forwarded_;
    bool present_ = true;   // false between leaving a scene and entering one
    bool counted_ = false;  // part of the visible count
};

}  // namespace larder
