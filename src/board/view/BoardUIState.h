#pragma once
// What the board binds of the game screen's layouts (initUI) and the state
// of what it shows there: the step counter and its low-steps badge, the
// score text, ring and star boxes, and the goal slots with their counters.
// Nodes that live in the layouts are retained, so a layout torn down before
// the board leaves no dangling pointer behind.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {
class Node;
class ParticleSystemQuad;
class SkeletonAnimation;
namespace ui {
class ActionTimeline;
class CheckBox;
class ImageView;
class TextAtlas;
}  // namespace ui
}  // namespace eng

namespace larder {

class RadialProgress;
class ScoreLabelManager;
template <class T>
class NodeFreeList;

struct BoardStarBox {
    eng::RefPtr<eng::ui::CheckBox> box;
    std::int64_t threshold = 0;
    // Set when the box's star animation starts; the box is selected when
    // it ends. Both are cleared when the score falls below the threshold.
    bool marked = false;
    eng::SkeletonAnimation* star = nullptr;  // the animation while it plays (a child of the box)
};

struct BoardGoalSlot {
    eng::RefPtr<eng::Node> slot;                 // "juanzhou_n"
    eng::RefPtr<eng::ui::ImageView> icon;        // its "tubiao"
    eng::RefPtr<eng::ui::TextAtlas> counter;     // its "shuzi"
    int goalIndex = 0;                           // in the rule's goal list
    int kind = -1;                               // RuleType
    int shown = 0;                               // what its counter shows
    float baseScale = 1;                         // the slot's scale in the layout
};

struct BoardUIState {
    // Made and dropped in BoardUI.cpp, where the widget types are complete.
    BoardUIState();
    ~BoardUIState();
    BoardUIState(const BoardUIState&) = delete;
    BoardUIState& operator=(const BoardUIState&) = delete;

    // Slots the screen offers; a level with more goals shows the first three.
    static constexpr int kMaxGoalSlots = 3;
    static constexpr int kMaxStarBoxes = 4;
    // Action tags of the goal slots' timelines.
    static constexpr int kTagOpening = 2;
    static constexpr int kTagShaking = 1;

    int sceneId = 0;
    eng::RefPtr<eng::ui::TextAtlas> stepLabel;       // "bu_shu"
    eng::SkeletonAnimation* lowStepBadge = nullptr;  // child of "bu_shu_5"
    bool lowStepShown = false;
    eng::RefPtr<eng::ui::TextAtlas> scoreLabel;      // "fen_shu"
    eng::Vec2 scoreWorldPosition;                    // where the score bubbles fly
    eng::RefPtr<eng::Node> scorePanel;               // "fen_shu_di"
    RadialProgress* scoreRing = nullptr;             // child of "jing_du_tiao"
    std::int64_t fullScore = 0;                      // the ring's 100 %
    std::vector<BoardStarBox> stars;
    std::vector<BoardGoalSlot> goals;
    ScoreLabelManager* scoreLabels = nullptr;        // on the board
    eng::SkeletonAnimation* shuffleCaption = nullptr;
    eng::RefPtr<eng::Node> talkBox;                  // "dui_hua_kuang"
    eng::RefPtr<eng::ui::ActionTimeline> ruleTimeline;  // of "RuleLayer.csb"
    // The score bubbles: "paopao", "xing" and "diandian" particles.
    std::array<NodeFreeList<eng::ParticleSystemQuad>*, 3> bubblePools{};
};

}  // namespace larder
