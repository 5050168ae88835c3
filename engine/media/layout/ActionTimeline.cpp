/*
 * Plays key-framed node properties over time. startWithTarget turns the track paths into node
 * pointers, held in a list parallel to the tracks; step then moves a fractional frame position on
 * and hands it to applyFrame, which blends neighbouring key frames and writes the results to the
 * nodes. The range, the position and the playing and done flags are shared between the goto
 * methods and step. The duration has to be set before a range is chosen, since ranges are clamped
 * to it.
 */
#include "engine/media/layout/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Easing.h"
#include "engine/core/Node.h"

namespace eng::ui {

namespace {

// Maps the progress t between two key frames to a blend weight. Step gives 0, so the earlier value
// holds until the next key is reached; Linear falls to the default.
float eased(ActionTimeline::Ease e, float t) {
    using E = ActionTimeline::Ease;
    switch (e) {
        case E::Step: return 0;
        case E::SineIn: return easing::sineIn(t);
        case E::SineOut: return easing::sineOut(t);
        case E::SineInOut: return easing::sineInOut(t);
        case E::QuadIn: return easing::quadIn(t);
        case E::QuadOut: return easing::quadOut(t);
        case E::QuadInOut: return easing::quadInOut(t);
        case E::BackIn: return easing::backIn(t);
        case E::BackOut: return easing::backOut(t);
        default: return t;
    }
}

// The clamp comes first because an overshooting blend would otherwise wrap: 260 would turn into 4.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

}  // namespace

ActionTimeline* ActionTimeline::create() { return createAndInit<ActionTimeline>(); }

void ActionTimeline::addTrack(Track track) {
    // applyFrame stops at the first later key, so the keys must ascend. The stable sort keeps keys
    // that share a frame in the order given, and the last of them wins from that frame on.
    std::stable_sort(track.frames.begin(), track.frames.end(),
                     [](const KeyFrame& x, const KeyFrame& y) { return x.frame < y.frame; });
    tracks_.push_back(std::move(track));
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info) {
    removeAnimationInfo(info.name);
    animations_.push_back(info);
}

void ActionTimeline::removeAnimationInfo(const std::string& name) {
    animations_.erase(std::remove_if(animations_.begin(), animations_.end(),
                                     [&](const AnimationInfo& a) { return a.name == name; }),
                      animations_.end());
}

bool ActionTimeline::isAnimationInfoExists(const std::string& name) const {
    return std::any_of(animations_.begin(), animations_.end(), [&](const AnimationInfo& a) { return a.name == name; });
}

ActionTimeline::AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const {
    for (const AnimationInfo& a : animations_)
        if (a.name == name) return a;
    return {};
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop) {
    start_ = std::clamp(startIndex, 0, duration_);
    end_ = std::clamp(endIndex, start_, duration_);
    current_ = static_cast<float>(std::clamp(currentFrameIndex, start_, end_));
    loop_ = loop;
    playing_ = true;
    done_ = false;
    applyFrame(current_);
}

void ActionTimeline::gotoFrameAndPause(int frameIndex) {
    current_ = static_cast<float>(std::clamp(frameIndex, 0, duration_));
    playing_ = false;
    applyFrame(current_);
}

bool ActionTimeline::play(const std::string& animationName, bool loop) {
    if (!isAnimationInfoExists(animationName)) return false;
    AnimationInfo info = getAnimationInfo(animationName);
    gotoFrameAndPlay(info.startIndex, info.endIndex, loop);
    return true;
}

// Copies the contents and the speed but not the range, position, flags or last-frame callback, so
// the clone holds still until it is told to play.
ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* t = create();
    t->fps_ = fps_;
    t->duration_ = duration_;
    t->tracks_ = tracks_;
    t->animations_ = animations_;
    t->speed_ = speed_;
    t->setTag(getTag());
    return t;
}

Node* ActionTimeline::resolve(const std::string& path) const {
    Node* n = target_;
    std::size_t pos = 0;
    while (n && pos < path.size()) {
        std::size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        pos = slash == std::string::npos ? path.size() : slash + 1;
        // Empty parts are skipped, so "a//b" leads to the same node as "a/b". A name that is not
        // found ends the walk with null, and applyFrame passes over that track.
        if (part.empty() || part == ".") continue;
        n = n->findChildByName(part);
    }
    return n;
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    trackNodes_.clear();
    for (const Track& t : tracks_) trackNodes_.push_back(resolve(t.nodePath));
    if (playing_) applyFrame(current_);
}

void ActionTimeline::applyFrame(float frame) {
    if (!target_) return;
    for (std::size_t i = 0; i < tracks_.size() && i < trackNodes_.size(); ++i) {
        Node* n = trackNodes_[i];
        const Track& tr = tracks_[i];
        if (!n || tr.frames.empty()) continue;
        // The key frames around `frame`; before the first and after the last, they hold.
        const KeyFrame* from = &tr.frames.front();
        const KeyFrame* to = from;
        for (const KeyFrame& k : tr.frames) {
            if (static_cast<float>(k.frame) <= frame) from = to = &k;
            else {
                to = &k;
                break;
            }
        }
        float a = from->a, b = from->b, c = from->c;
        // When `to` differs from `from` it lies strictly later, so the span is above 0. With
        // linear keys 0 at frame 0 and 100 at frame 10, frame 4 gives t = 0.4 and the value 40.
        if (to != from && tr.property != Property::Visible) {
            float span = static_cast<float>(to->frame - from->frame);
            float t = eased(from->ease, (frame - static_cast<float>(from->frame)) / span);
            a += (to->a - from->a) * t;
            b += (to->b - from->b) * t;
            c += (to->c - from->c) * t;
        }
        switch (tr.property) {
            case Property::Position: n->setPosition(a, b); break;
            case Property::Scale: n->setScale(a, b); break;
            case Property::Rotation: n->setRotation(a); break;
            case Property::Opacity: n->setOpacity(byte(a)); break;
            case Property::Visible: n->setVisible(a != 0); break;
            case Property::Color: n->setColor(Color3B(byte(a), byte(b), byte(c))); break;
        }
    }
}

void ActionTimeline::step(float dt) {
    if (!playing_ || done_ || !target_ || !(dt > 0)) return;
    RefPtr<ActionTimeline> self(this);  // a callback may stop the action
    current_ += dt * fps_ * speed_;
    // Frames are counted from the start of the range: at 60 frames per
    // second and dt 1/60 each step shows the next frame.
    while (current_ >= static_cast<float>(end_)) {
        if (!loop_) {
            current_ = static_cast<float>(end_);
            applyFrame(current_);
            // The flags are settled before the callback runs, so a callback that calls
            // gotoFrameAndPlay starts a new run that nothing here overwrites.
            playing_ = false;
            done_ = true;
            if (lastFrameCallback_) lastFrameCallback_();
            return;
        }
        applyFrame(static_cast<float>(end_));
        if (lastFrameCallback_) lastFrameCallback_();
        // A range of one frame has length 0, and subtracting that would keep this loop running for
        // ever.
        if (end_ == start_) {
            current_ = static_cast<float>(start_);
            break;
        }
        // Keeps the overshoot. In a range 0..10 a position of 30 passes through 20 and 10 to 0,
        // and the callback runs three times.
        current_ -= static_cast<float>(end_ - start_);
    }
    applyFrame(current_);
}

}  // namespace eng::ui
