#pragma once
// The screen between the level map and a level: one of three loading
// pictures at random while the level's sound effects are preloaded, then the
// game scene.
#include <string>

#include "engine/core/Layer.h"

namespace larder {

class LoadingScene : public eng::Layer {
public:
    static constexpr const char* kLayout = "Loading2.csb";
    static constexpr float kGoDelay = 0.01f;

    static LoadingScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Hides the children "1", "2" and "3" of root and shows one of them,
    // chosen by a shuffle on the C library's generator; the name shown, or
    // "" when root has none of them.
    static std::string showOneLoadingPicture(eng::Node* root);
    // Preloads every effect the audio table marks for preloading; the count.
    static int preloadEffects();

    eng::Node* getLayout() const { return layout_; }

private:
    static eng::Node* loadLayout();
    eng::Node* layout_ = nullptr;
};

}  // namespace larder
