#pragma once
// A bar that shows a percentage (0 to 100, kept in range) of its picture,
// growing from the left or from the right.
#include <string>

#include "engine/media/ui/ImagePiece.h"
#include "engine/media/ui/Widget.h"

namespace eng::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& image, float percent = 0);
    static LoadingBar* create(const std::string& image, TextureResType type, float percent = 0);
    bool init() override;

    bool loadTexture(const std::string& image, TextureResType type = TextureResType::LOCAL);
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    LoadingBar() = default;

protected:
    Node* cloneSelf() const override;

    std::string file_;
    ImagePiece piece_;
    float percent_ = 0;
    Direction direction_ = Direction::LEFT;
};

}  // namespace eng::ui
