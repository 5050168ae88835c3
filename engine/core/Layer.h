#pragma once
// Full-screen layers: a plain one, one filled with a colour, and one with a
// vertical or angled gradient between two colours.
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Node* cloneSelf() const override;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    BlendMode getBlendMode() const { return blend_; }
    void setBlendMode(BlendMode b) { blend_ = b; }

protected:
    Node* cloneSelf() const override;
    // Colours of the corners (bl, br, tl, tr) before opacity is applied.
    virtual void cornerColors(Color4B (&out)[4]) const;
    BlendMode blend_ = BlendMode::Alpha;
};

class LayerGradient : public LayerColor {
public:
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    // `vector` points from the start colour to the end colour; default down.
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);
    const Color4B& getStartColor4B() const { return start_; }
    const Color4B& getEndColor4B() const { return end_; }
    const Vec2& getVector() const { return vector_; }

protected:
    Node* cloneSelf() const override;
    void cornerColors(Color4B (&out)[4]) const override;

private:
    Color4B start_, end_;
    Vec2 vector_{0, -1};
};

}  // namespace eng
