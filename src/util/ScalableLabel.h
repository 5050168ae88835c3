#pragma once
// A text on a stretchable background: a nine-slice picture (anchored at its
// middle top) that grows with the label inside it, keeping the picture's
// margins round the text.
#include <string>

#include "engine/core/Node.h"
#include "engine/media/Label.h"
#include "engine/media/Scale9Sprite.h"

namespace larder {

class ScalableLabel : public eng::Node {
public:
    static constexpr float kFontSize = 32;

    // The background is a sheet frame or, failing that, a file. Null when the
    // background or the font does not load.
    static ScalableLabel* create(const std::string& background, const eng::Rect& capInsets, const std::string& text,
                                 const std::string& fontFile, float maxLineWidth);
    bool init(const std::string& background, const eng::Rect& capInsets, const std::string& text,
              const std::string& fontFile, float maxLineWidth);

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    // Background, label and node together.
    void setOpacity(std::uint8_t opacity) override;
    // Background size = label size + the picture's margins round its cap insets.
    void resetContentSize();

    eng::Scale9Sprite* getBackground() const { return background_; }
    eng::Label* getLabel() const { return label_; }

private:
    eng::Scale9Sprite* background_ = nullptr;
    eng::Label* label_ = nullptr;
    eng::Rect capInsets_;
};

}  // namespace larder
