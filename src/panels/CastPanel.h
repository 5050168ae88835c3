#pragma once
// The picture panel ("extres/cast.png" at the window centre, shown by
// "ev_show_cast" at 1.25 times its size): any touch closes it. Its touch
// listener swallows touches only while it is shown.
#include "panels/BasePanel.h"

namespace eng {
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace eng

namespace larder {

class CastPanel : public BasePanel {
public:
    static constexpr const char* kPicture = "extres/cast.png";
    static constexpr float kScale = 1.25f;

    static CastPanel* create();
    bool init() override;
    void lazyInit() override;
    void onExit() override;

    void show(eng::EventCustom* event);
    eng::Sprite* getPicture() const { return picture_; }
    bool isTouchEnabled() const;

private:
    eng::Node* root_ = nullptr;
    eng::Sprite* picture_ = nullptr;
    eng::EventListenerTouchOneByOne* touch_ = nullptr;
};

}  // namespace larder
