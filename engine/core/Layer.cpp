/*
 * Sets up window-sized layers and draws the coloured ones as a single quad. LayerColor::draw()
 * asks the virtual cornerColors() for four colours, applies the displayed opacity and hands one
 * command to the renderer; LayerGradient replaces just the corner colours and inherits the
 * drawing. The window size is read once during setup, so the code here does not follow later
 * changes to it.
 */
#include "engine/core/Layer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace eng {

Layer* Layer::create() { return createAndInit<Layer>(); }

bool Layer::init() {
    // Position then places the lower left corner of an unrotated, unscaled layer, while the middle
    // anchor still serves as the pivot for rotation and scale.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Node* Layer::cloneSelf() const {
    Layer* l = Layer::create();
    copyPropertiesTo(l);
    return l;
}

LayerColor* LayerColor::create() { return createAndInit<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color, width, height)) {
        // autorelease() has not been called yet, so a failed object is deleted directly.
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::init() {
    Size s = Director::getInstance()->getWinSize();
    // Alpha 0 becomes the layer's opacity, so setColor() alone does not make it visible; the
    // opacity must be raised too.
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a plain init() would dispatch to LayerColor::init(), which calls
    // this method again without end. It also sets the window size, so setContentSize() has to come
    // after it.
    Layer::init();
    realColor_ = displayedColor_ = Color3B(color.r, color.g, color.b);
    realOpacity_ = displayedOpacity_ = color.a;
    setContentSize({width, height});
    return true;
}

void LayerColor::cornerColors(Color4B (&out)[4]) const {
    // Alpha stays at 255 because draw() multiplies by displayedOpacity_, which already includes
    // the colour's own alpha.
    for (auto& c : out) c = Color4B(displayedColor_, 255);
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& t) {
    Color4B colors[4];
    cornerColors(colors);
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 local[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    RenderCommand cmd;
    cmd.globalZ = globalZOrder_;
    cmd.blend = blend_;
    for (int i = 0; i < 4; ++i) {
        Color4B c = colors[i];
        // Computed in int and truncated: a corner alpha of 128 at opacity 128 gives 16384 / 255 =
        // 64.
        c.a = static_cast<std::uint8_t>(c.a * displayedOpacity_ / 255);
        cmd.vertices.push_back({t.apply(local[i]), c, {}});
    }
    // Two triangles share the diagonal from bottom right to top left. The indices rely on the
    // order bl, br, tl, tr used in local and cornerColors().
    cmd.indices = {0, 1, 2, 2, 1, 3};
    renderer.add(std::move(cmd));
}

Node* LayerColor::cloneSelf() const {
    // Uses the real values, not the displayed ones, so a parent's tint or fade is not baked into
    // the copy.
    LayerColor* l = LayerColor::create(Color4B(realColor_, realOpacity_), contentSize_.width, contentSize_.height);
    copyPropertiesTo(l);
    l->blend_ = blend_;
    return l;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, {0, -1});
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    auto* l = new LayerGradient();
    if (!l->initWithColor(start, end, vector)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    Size s = Director::getInstance()->getWinSize();
    // White at full opacity is neutral, so the gradient's own colours show until setColor() or
    // setOpacity() changes them.
    LayerColor::initWithColor(Color4B(255, 255, 255, 255), s.width, s.height);
    start_ = start;
    end_ = end;
    vector_ = vector;
    return true;
}

void LayerGradient::cornerColors(Color4B (&out)[4]) const {
    // Each corner takes the colour at its projection on the gradient's
    // direction, through the layer's centre.
    Vec2 dir = vector_.normalized();
    if (dir == Vec2::ZERO) dir = {0, -1};
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    const Vec2 centre{w / 2, h / 2};
    float half = 0;
    for (const Vec2& c : corners) half = std::max(half, std::fabs((c - centre).dot(dir)));
    for (int i = 0; i < 4; ++i) {
        // Maps the projection from -half..half to 0..1. For a 100 by 200 layer and direction (0,
        // -1), half is 100: the bottom corners give f = 1, the end colour, and the top ones f = 0.
        // A layer of zero size has half = 0 and takes the start colour without dividing.
        float f = half > 0 ? ((corners[i] - centre).dot(dir) / half + 1) / 2 : 0;
        auto mix = [f](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
        };
        out[i] = Color4B(mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b), mix(start_.a, end_.a));
        out[i].r = static_cast<std::uint8_t>(out[i].r * displayedColor_.r / 255);
        out[i].g = static_cast<std::uint8_t>(out[i].g * displayedColor_.g / 255);
        out[i].b = static_cast<std::uint8_t>(out[i].b * displayedColor_.b / 255);
    }
}

Node* LayerGradient::cloneSelf() const {
    LayerGradient* l = LayerGradient::create(start_, end_, vector_);
    copyPropertiesTo(l);
    return l;
}

}  // namespace eng
