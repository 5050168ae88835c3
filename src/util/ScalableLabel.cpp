/*
 * Lays a label over a nine-slice background and keeps their sizes in step. init() builds both,
 * with the label as the background's child, and each text change runs resetContentSize(), which
 * sizes the background from the label and then the node from the background.
 */
#include "util/ScalableLabel.h"

#include "engine/media/SpriteFrameCache.h"

namespace larder {

ScalableLabel* ScalableLabel::create(const std::string& background, const eng::Rect& capInsets,
                                     const std::string& text, const std::string& fontFile, float maxLineWidth) {
    return eng::createAndInit<ScalableLabel>(background, capInsets, text, fontFile, maxLineWidth);
}

bool ScalableLabel::init(const std::string& background, const eng::Rect& capInsets, const std::string& text,
                         const std::string& fontFile, float maxLineWidth) {
    if (!Node::init()) return false;
    background_ = eng::SpriteFrameCache::getInstance()->hasSpriteFrame(background)
                      ? eng::Scale9Sprite::createWithSpriteFrameName(background, capInsets)
                      : eng::Scale9Sprite::create(background, capInsets);
    label_ = eng::Label::createWithTTF(text, fontFile, kFontSize);
    // Checked before either is used, so a failed load makes init() fail with nothing attached.
    if (!background_ || !label_) return false;
    // The insets as the picture keeps them (clamped to its size).
    capInsets_ = background_->getCapInsets();
    background_->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_TOP);
    addChild(background_);
    label_->setTextColor(eng::Color4B::WHITE);
    label_->setMaxLineWidth(maxLineWidth);
    label_->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    // The label's bottom-left corner sits at the insets' origin, so longer text grows right and up
    // from there, leaving the left and bottom margins as they are.
    label_->setPosition(capInsets_.origin);
    background_->addChild(label_);
    resetContentSize();
    return true;
}

void ScalableLabel::setString(const std::string& text) {
    label_->setString(text);
    resetContentSize();
}

void ScalableLabel::setOpacity(std::uint8_t opacity) {
    background_->setOpacity(opacity);
    label_->setOpacity(opacity);
    Node::setOpacity(opacity);
}

void ScalableLabel::resetContentSize() {
    // Margins come from the picture's original size, not its current one, so repeated calls do not
    // add up. A 60x40 picture with 40x20 insets has margins of 20x20; a 100x32 label then gives a
    // 120x52 background.
    const eng::Size margins = background_->getOriginalSize() - capInsets_.size;
    background_->setContentSize(label_->getContentSize() + margins);
    setContentSize(background_->getContentSize());
}

}  // namespace larder
