#pragma once
// Switches between the game's screens by tag: a colour fade (black when
// leaving the game, white otherwise), or clouds that close over the old
// screen and open over the new one. The first switch runs its scene without
// any transition. The screens themselves live above this layer: the game's
// start registers a maker for each tag, so that the folders that switch
// screens need not know the screens they switch to.
#include <functional>
#include <utility>

#include "app/SceneTag.h"

namespace eng {
class Node;
class Scene;
class SkeletonAnimation;
}  // namespace eng

namespace larder {

class SceneManager {
public:
    static constexpr const char* kCloudSkeleton = "yunduo.skel";
    static constexpr const char* kCloudAtlas = "yunduo.atlas";
    static constexpr const char* kCloudClose = "sankai_he";
    static constexpr const char* kCloudOpen = "sankai_1";

    using LayerMaker = std::function<eng::Node*()>;

    static SceneManager* getInstance();
    // The maker of a screen's layer (an empty maker forgets it). The makers
    // outlive destroyInstance; a tag without one shows plain white.
    static void registerScene(SceneTag tag, LayerMaker maker);
    static bool hasScene(SceneTag tag);
    // Forgets both tags (tests; the game keeps one manager for the process).
    static void destroyInstance();

    void goScene(SceneTag tag, bool withCloud);
    // Performs the switch; cloud (may be null) is the closed cloud animation
    // that the transition carries over.
    void goScene(SceneTag tag, eng::SkeletonAnimation* cloud);
    // The special or the normal level map, as the play state says.
    void goStageScene(bool withCloud);

    int getPreSceneTag() const { return preSceneTag_; }
    int getCurrentSceneTag() const { return currentSceneTag_; }

    // The layer of a screen (null when it could not be built) and the fade
    // duration into it.
    std::pair<eng::Node*, float> getNextLayer(SceneTag tag) const;
    // A new scene with layer as its only child (an empty scene for null).
    static eng::Scene* wrap(eng::Node* layer);

private:
    SceneManager() = default;
    int preSceneTag_ = -1;
    int currentSceneTag_ = -1;
};

}  // namespace larder
