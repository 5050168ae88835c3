#pragma once
// The tutorial guide of the first levels: step by step it dims the screen
// but for a few cells, shows the guide character with a talk box, and
// either forces one swap (a finger shows it) or waits for a tap anywhere.
// Steps come from the guide table (17), texts from the talk table (19); a
// step is shown at the start and at every turn end, and stepped over by the
// legal swap, the tap, or (the level's first step) by itself after 2 s.
#include <deque>
#include <string>
#include <vector>

#include "board/MapLocation.h"
#include "engine/core/Geometry.h"

namespace eng {
class EventListenerTouchOneByOne;
class Label;
class Node;
class SkeletonAnimation;
namespace ui {
class ImageView;
}
}  // namespace eng

namespace larder {

class MatchThreeChessBoard;
class MaskLayer;

class BoardGuide {
public:
    static constexpr int kGuideTable = 17;
    static constexpr int kTalkTable = 19;
    // The level whose guide ends in the eliminate skill.
    static constexpr int kSkillLevel = 13;
    static constexpr float kFirstStepOver = 2.0f;

    explicit BoardGuide(MatchThreeChessBoard& board) : board_(board) {}
    ~BoardGuide();
    BoardGuide(const BoardGuide&) = delete;
    BoardGuide& operator=(const BoardGuide&) = delete;

    void startGuide();
    void stepGuide();
    void stepOverGuide();
    void finishGuide();
    // The eliminate skill's step on the skill level.
    void handleSPGuide();
    void playFingerAnim();
    // The board leaves the scene: nothing stays registered with it.
    void detach();

    std::vector<MapLocation> getGuideHighlightLocations(int stepId) const;
    // "x,y" → the cell; "-" or anything else → NullLocation.
    static MapLocation getMapLocationFromText(const std::string& text);
    void setGuideTalkbox(int stepId);
    static eng::Vec2 getPandaPosition(int code);
    static eng::Vec2 getGuideTalkboxPosition(int code);

    // ---- what the guide shows now ----
    bool isRunning() const { return mask_ != nullptr; }
    int getCurrentStep() const { return current_; }
    const std::deque<int>& getSteps() const { return steps_; }
    const std::vector<MapLocation>& getHighlights() const { return highlights_; }
    const MapLocation& getForcedA() const { return forcedA_; }
    const MapLocation& getForcedB() const { return forcedB_; }
    // The skill path's one cell (NullLocation outside it).
    const MapLocation& getSkillCell() const { return skillCell_; }
    const std::string& getTalkText() const { return talkText_; }
    bool isTouchScreenShown() const { return touchScreen_; }
    bool isTalkBoxShown() const;
    bool isFingerShown() const;
    // The finger's last animation ("jiantou_<direction>" while it shows a swap).
    const std::string& getFingerAnimation() const { return fingerAnimation_; }
    // The tap listener of a step without a forced swap (null when none waits).
    eng::EventListenerTouchOneByOne* getTapListener() const { return tap_; }
    int getStepsOver() const { return stepsOver_; }
    // A step is on the screen and not yet stepped over (its swap, tap or
    // skill still to come); false between steps, while the player makes a
    // move of their own choice.
    bool isStepShown() const { return shown_; }
    // The skill level's step before the skill path: it waits for the red
    // hero's skill button, not for a swap or a tap.
    bool waitsForSkill() const;

private:
    std::string cellText(int stepId, int column) const;
    int cellInt(int stepId, int column) const;
    void removeTapListener();
    void addTapListener();
    eng::Node* parent() const;
    // Where the ring and the finger of a skill step stand (world space).
    eng::Vec2 skillCorner() const;

    MatchThreeChessBoard& board_;
    std::deque<int> steps_;
    int current_ = 0;
    int serial_ = 0;  // the shown step's number, so that late timers of an old step do nothing
    MaskLayer* mask_ = nullptr;
    eng::SkeletonAnimation* character_ = nullptr;
    eng::SkeletonAnimation* finger_ = nullptr;
    eng::Node* talkBox_ = nullptr;
    eng::ui::ImageView* talkImage_ = nullptr;
    eng::Label* talkLabel_ = nullptr;
    eng::Node* touchScreenSprite_ = nullptr;
    eng::EventListenerTouchOneByOne* tap_ = nullptr;
    std::vector<MapLocation> highlights_;
    MapLocation forcedA_ = MapLocation::NullLocation;
    MapLocation forcedB_ = MapLocation::NullLocation;
    MapLocation skillCell_ = MapLocation::NullLocation;
    std::string talkText_;
    std::string fingerAnimation_;
    bool touchScreen_ = false;
    bool talkShown_ = false;
    bool fingerShown_ = false;
    bool shown_ = false;
    int stepsOver_ = 0;
};

}  // namespace larder
