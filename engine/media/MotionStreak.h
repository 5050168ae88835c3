#pragma once
// A fading trail behind a moving node. Each frame the streak's position (in
// its parent's space) is recorded when it has moved at least the minimum
// segment since the last point; points fade out over the fade time and are
// dropped when it ends. The trail is a ribbon of the stroke width drawn in
// the parent's space, so moving the streak moves its head, not the trail.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/media/Texture2D.h"

namespace eng {

class MotionStreak : public Node {
public:
    // A missing picture leaves the ribbon untextured (plain colour).
    static MotionStreak* create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                const std::string& textureFile);
    static MotionStreak* create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                Texture2D* texture);
    bool init(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color, Texture2D* texture);

    struct Point {
        Vec2 position;  // parent space
        float age = 0;  // seconds since recorded
    };
    const std::vector<Point>& getPoints() const { return points_; }
    // Forgets the trail.
    void reset() { points_.clear(); }
    float getStroke() const { return stroke_; }
    void setStroke(float w) { stroke_ = std::max(0.0f, w); }
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendMode(BlendMode b) { blend_ = b; }

    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Node* cloneSelf() const override;

    float fade_ = 0, minSeg_ = 0, stroke_ = 0;
    std::size_t maxPoints_ = 0;
    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<Point> points_;
    AffineTransform parentTransform_;
};

}  // namespace eng
