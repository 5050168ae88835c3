/*
 * Draws a panel's background and, when clipping is on, encloses its whole visit in a pair of
 * scissor commands. visit computes the clip rectangle and then hands over to the ordinary widget
 * traversal, while draw puts the solid colour down first and the picture over it.
 */
#include "engine/media/ui/Layout.h"

#include <algorithm>

#include "engine/core/Renderer.h"

namespace eng::ui {

Layout* Layout::create() { return createAndInit<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    // With the anchor at the origin, the panel's position is that of its bottom-left corner.
    setAnchorPoint(Vec2(0, 0));
    return true;
}

bool Layout::setBackGroundImage(const std::string& image, TextureResType type) {
    ImagePiece p;
    if (!resolveImage(image, type, &p)) return false;
    bgImage_ = p;
    bgFile_ = image;
    return true;
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Leaving before the push keeps scissor pushes and pops balanced for a hidden panel.
    if (!visible_) return;
    if (!clipping_) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    AffineTransform t = parentTransform.concat(getNodeToParentTransform());
    Vec2 c[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                 t.apply({contentSize_.width, contentSize_.height})};
    // A scissor is an upright rectangle, so a turned panel clips to the box around its four
    // corners: a 100 by 100 panel turned by 45 degrees clips to about 141 by 141.
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vec2& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    RenderCommand push;
    push.type = RenderCommand::Type::PushScissor;
    push.globalZ = getGlobalZOrder();
    push.rect = Rect(minX, minY, maxX - minX, maxY - minY);
    renderer.add(std::move(push));
    // The parent's transform is passed on, as in the unclipped case; t already includes this
    // node's own transform and serves only to find the rectangle.
    Widget::visit(renderer, parentTransform);
    RenderCommand pop;
    pop.type = RenderCommand::Type::PopScissor;
    // The pop carries the same global Z as the push, so the two are not separated by differing Z
    // values.
    pop.globalZ = getGlobalZOrder();
    renderer.add(std::move(pop));
}

void Layout::draw(Renderer& renderer, const AffineTransform& transform) {
    if (colorType_ == BackGroundColorType::SOLID) {
        // The colour's own opacity is scaled by the displayed one: 128 with 128 gives 128 * 128 /
        // 255, cut down to 64.
        auto a = static_cast<std::uint8_t>(bgOpacity_ * getDisplayedOpacity() / 255);
        Vec2 corners[4] = {transform.apply({0, 0}), transform.apply({contentSize_.width, 0}),
                           transform.apply({0, contentSize_.height}),
                           transform.apply({contentSize_.width, contentSize_.height})};
        Vec2 uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        renderer.addQuad(nullptr, corners, uvs, Color4B(bgColor_, a), getGlobalZOrder());
    }
    if (bgImage_.valid()) {
        Color4B c(getDisplayedColor(), getDisplayedOpacity());
        if (bgScale9_) drawNineSlice(renderer, transform, bgImage_, bgCapInsets_, contentSize_, c, getGlobalZOrder(), !bright_);
        else drawImage(renderer, transform, bgImage_, contentSize_, c, getGlobalZOrder(), !bright_);
    }
}

// Copies the panel's own settings and then the general widget ones, so a subclass can reuse it on
// a copy it has created itself.
void Layout::copyLayoutTo(Layout* l) const {
    l->clipping_ = clipping_;
    l->colorType_ = colorType_;
    l->bgColor_ = bgColor_;
    l->bgOpacity_ = bgOpacity_;
    l->bgFile_ = bgFile_;
    l->bgImage_ = bgImage_;
    l->bgScale9_ = bgScale9_;
    l->bgCapInsets_ = bgCapInsets_;
    copyWidgetPropertiesTo(l);
}

Node* Layout::cloneSelf() const {
    Layout* l = Layout::create();
    copyLayoutTo(l);
    return l;
}

}  // namespace eng::ui
