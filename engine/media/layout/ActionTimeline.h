#pragma once
// The timeline of a layout document: key frames of node properties
// (position, scale, rotation, opacity, visibility, colour) counted in
// frames, played at the document's frame rate, and named frame ranges
// ("animations") to play by name. It is an action: run it on the layout's
// root (or on the node whose subtree its tracks name), then choose what to
// play. Tracks name their node by a path of names from that node ("" is the
// node itself, "a/b" the child "b" of the first "a" found below).
//
// A range played once ends at its last frame and the action is done (it
// leaves the node, so a tag check sees it no more); a looping range starts
// again from its first frame. Before any play call, or after pause(), the
// timeline holds still.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace eng {

class Node;

namespace ui {

class ActionTimeline : public Action {
public:
    enum class Property { Position, Scale, Rotation, Opacity, Visible, Color };
    enum class Ease { Linear, Step, SineIn, SineOut, SineInOut, QuadIn, QuadOut, QuadInOut, BackIn, BackOut };

    struct KeyFrame {
        int frame = 0;
        float a = 0, b = 0, c = 0;  // x/y, one value, or r/g/b
        Ease ease = Ease::Linear;   // towards the next key frame
    };
    struct Track {
        std::string nodePath;
        Property property = Property::Position;
        std::vector<KeyFrame> frames;  // ascending frames
    };
    struct AnimationInfo {
        std::string name;
        int startIndex = 0, endIndex = 0;
    };

    static ActionTimeline* create();
    bool init() { return true; }

    // --- contents -----------------------------------------------------------
    void setFrameRate(float fps) { fps_ = fps > 0 ? fps : 60; }
    float getFrameRate() const { return fps_; }
    void setDuration(int frames) { duration_ = frames < 0 ? 0 : frames; }
    int getDuration() const { return duration_; }
    void addTrack(Track track);
    const std::vector<Track>& getTracks() const { return tracks_; }
    void addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& name);
    bool isAnimationInfoExists(const std::string& name) const;
    // An empty info (name "") when absent.
    AnimationInfo getAnimationInfo(const std::string& name) const;

    // --- playing ------------------------------------------------------------
    void gotoFrameAndPlay(int startIndex) { gotoFrameAndPlay(startIndex, true); }
    void gotoFrameAndPlay(int startIndex, bool loop) { gotoFrameAndPlay(startIndex, duration_, loop); }
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
        gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
    }
    void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    void gotoFrameAndPause(int frameIndex);
    // False (and nothing changes) for an unknown name.
    bool play(const std::string& animationName, bool loop);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    int getCurrentFrame() const { return static_cast<int>(current_); }
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    void setTimeSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }
    float getTimeSpeed() const { return speed_; }
    // Called each time the range reaches its last frame (every loop).
    void setLastFrameCallFunc(std::function<void()> cb) { lastFrameCallback_ = std::move(cb); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }

    // --- action -------------------------------------------------------------
    ActionTimeline* clone() const override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    // Sets every tracked property to its value at `frame` (no callbacks).
    void applyFrame(float frame);

    ActionTimeline() = default;

private:
    Node* resolve(const std::string& path) const;

    float fps_ = 60;
    int duration_ = 0;
    std::vector<Track> tracks_;
    std::vector<AnimationInfo> animations_;
    std::vector<Node*> trackNodes_;  // resolved on start; not retained (the target's subtree)

    float current_ = 0;
    int start_ = 0, end_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool done_ = false;
    float speed_ = 1;
    std::function<void()> lastFrameCallback_;
};

}  // namespace ui
}  // namespace eng
