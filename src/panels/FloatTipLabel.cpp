/*
 * Creates the floating notice hidden and plays its rise and fade on demand.
 */
#include "panels/FloatTipLabel.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "util/ScalableLabel.h"

namespace larder {

namespace panels {

larder::ScalableLabel* createFloatTipLabel(const std::string& text) {
    larder::ScalableLabel* label =
        larder::ScalableLabel::create(kFloatTipBackground, eng::Rect(20, 20, 20, 20), text, kFloatTipFont,
                                      kFloatTipLineWidth);
    if (label != nullptr) label->setVisible(false);
    return label;
}

void playFloatTipLabel(eng::Node* label) {
    if (label == nullptr) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Drops a run still in progress, so that two sequences never move and fade the label at once;
    // position and opacity are then reset for the new start.
    label->stopAllActions();
    label->setPosition(win.width / 2, win.height / 2 - 50);
    label->setVisible(true);
    label->setOpacity(0);
    // Takes 1.1 seconds in all. In a window 640 high, y goes from 270 to 320, rests for half a
    // second, then fades out on the way to 370.
    label->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(0.3f, {0, 50}), eng::FadeIn::create(0.3f)),
        eng::DelayTime::create(0.5f),
        eng::Spawn::create(eng::MoveBy::create(0.3f, {0, 50}), eng::FadeOut::create(0.3f)), eng::Hide::create()));
}

}  // namespace panels

}  // namespace larder
