#pragma once
// What a lost level shows: "Lost_2.csb" with the crying panda and why the
// level was lost (game text 7 when the steps ran out, 8 when no move was
// left and the board could not be shuffled, nothing for another reason).
// "Button_x" leads back to the map (mode 4), "Button_Again" too but the map
// reopens the level's start panel (mode 5).
#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace eng {
class Label;
}

namespace larder {

class DefeatScreen : public eng::Node {
public:
    static constexpr const char* kLayout = "Lost_2.csb";
    static constexpr int kOutOfStepsText = 7;
    static constexpr int kNoMoveText = 8;
    static constexpr int kStageEnterClose = 4;
    static constexpr int kStageEnterAgain = 5;
    static constexpr int kSound = 26;

    static DefeatScreen* create(int reason, std::function<void(int)> onLeave);
    bool init(int reason, std::function<void(int)> onLeave);

    static std::string reasonText(int reason);
    void leave(int stageEnterMode);

    eng::Node* getLayout() const { return layout_; }
    eng::Label* getReasonLabel() const { return reason_; }

private:
    std::function<void(int)> onLeave_;
    eng::Node* layout_ = nullptr;
    eng::Label* reason_ = nullptr;
    bool leaving_ = false;
};

}  // namespace larder
