#pragma once
// Switches between the game's screens by tag: a colour fade (black when
// leaving the game, white otherwise), or clouds that close over the old
// screen and open over the new one. The first switch runs its scene without
// any transition.
#include <utility>

#include "app/SceneTag.h"

namespace eng {
class Node;
class Scene;
class SkeletonAnimation;
}  // namespace eng

class SceneManager {
public:
    static constexpr const char* kCloudSkeleton = "yunduo.skel";
    static constexpr const char* kCloudAtlas = "yunduo.atlas";
    static constexpr const char* kCloudClose = "sankai_he";
    static constexpr const char* kCloudOpen = "sankai_1";

    static SceneManager* getInstance();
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
