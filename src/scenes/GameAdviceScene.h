#pragma once
// A health-advice notice on black, shown for two seconds before the logo.
#include "engine/core/Layer.h"

namespace larder {

class GameAdviceScene : public eng::Layer {
public:
    static constexpr float kShowTime = 2.0f;

    static GameAdviceScene* create();
    bool init() override;
};

}  // namespace larder
