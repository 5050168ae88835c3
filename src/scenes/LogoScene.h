#pragma once
// The company logo on white: it fades in, stays and fades out, then the
// cover follows.
#include "engine/core/Layer.h"

namespace larder {

class LogoScene : public eng::Layer {
public:
    static constexpr float kFade = 0.5f;
    static constexpr float kHold = 0.5f;
    static constexpr int kContainerTag = 1;

    static LogoScene* create();
    bool init() override;
};

}  // namespace larder
