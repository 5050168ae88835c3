#pragma once
// The spinner while a payment is on its way: a mask, "loading.png" turning
// at the window centre and game text 11 below it. Shown by
// "ev_show_wait_message", hidden by "ev_close_wait_message". Shows and
// closes are counted, so two purchases' spinners (a host that answers one
// purchase while the next is asked) close only when both have closed.
#include "panels/BasePanel.h"

namespace eng {
class Sprite;
class Label;
}  // namespace eng

namespace larder {

class WaitMessagePanel : public BasePanel {
public:
    static constexpr const char* kPicture = "loading.png";
    static constexpr int kText = 11;
    static constexpr float kTurnSeconds = 3.0f;

    static WaitMessagePanel* create();
    bool init() override;
    void lazyInit() override;
    void show(eng::EventCustom* event);
    void close(eng::EventCustom* event);
    bool isSpinning() const;
    int getOpenCount() const { return open_; }

private:
    eng::Node* root_ = nullptr;
    eng::Sprite* picture_ = nullptr;
    eng::Label* label_ = nullptr;
    int open_ = 0;
};

}  // namespace larder
