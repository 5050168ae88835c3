#pragma once
// An animation: timelines of key frames that pose bones and slots, plus
// keyed events. Rotation, translation and shear key offsets from the set-up
// pose, scale keys factors of it; slot colour and attachment are absolute.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Skeleton;
struct EventData;

// How the value moves from one key frame to the next.
enum class CurveType : std::uint8_t { Linear, Stepped, Bezier };

class Timeline {
public:
    enum class Property : std::uint8_t {
        Rotate, Translate, TranslateX, TranslateY, Scale, ScaleX, ScaleY, Shear, ShearX, ShearY,
        Attachment, Rgba, Rgb, Alpha,
    };
    static int channelsOf(Property p);

    Timeline(Property property, int target);

    Property getProperty() const { return property_; }
    // A bone index for bone properties, a slot index for the others.
    int getTarget() const { return target_; }
    bool isSlotProperty() const { return property_ >= Property::Attachment; }
    std::size_t getFrameCount() const { return times_.size(); }
    float getFrameTime(std::size_t i) const { return times_[i]; }
    float getFrameValue(std::size_t i, int channel) const { return values_[i * channels_ + channel]; }
    float getDuration() const { return times_.empty() ? 0 : times_.back(); }

    // Numeric timelines. A Bezier gives per channel the two control points
    // (time, value) in the same units as the key frames.
    void addFrame(float time, const float* values);
    void setCurve(std::size_t frame, CurveType type, const float* bezier = nullptr);
    // Attachment timelines; no name hides the slot's attachment.
    void addAttachmentFrame(float time, std::optional<std::string> name);
    const std::optional<std::string>& getAttachmentName(std::size_t frame) const { return names_[frame]; }

    // The channel's value at a time (held before the first and after the last key).
    float valueAt(int channel, float time) const;
    // Poses the skeleton at `time`, moving each keyed property `alpha` of the
    // way from its current value (1 sets it outright).
    void apply(Skeleton& skeleton, float time, float alpha) const;
    // Puts the keyed property back to the set-up pose.
    void resetToSetup(Skeleton& skeleton) const;

private:
    std::size_t frameAt(float time) const;  // last frame whose time <= time (0 before the first)

    Property property_;
    int target_;
    int channels_;
    std::vector<float> times_;
    std::vector<float> values_;       // channels_ per frame
    std::vector<CurveType> curves_;   // per frame, towards the next one
    std::vector<float> beziers_;      // 4 * channels_ per frame
    std::vector<std::optional<std::string>> names_;
};

struct EventKey {
    float time = 0;
    const EventData* data = nullptr;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class Animation {
public:
    Animation(std::string name, std::vector<Timeline> timelines, std::vector<EventKey> events, float duration)
        : name_(std::move(name)), timelines_(std::move(timelines)), events_(std::move(events)), duration_(duration) {}

    const std::string& getName() const { return name_; }
    float getDuration() const { return duration_; }
    const std::vector<Timeline>& getTimelines() const { return timelines_; }
    // Sorted by time.
    const std::vector<EventKey>& getEvents() const { return events_; }

    void apply(Skeleton& skeleton, float time, float alpha) const;
    void resetToSetup(Skeleton& skeleton) const;

private:
    std::string name_;
    std::vector<Timeline> timelines_;
    std::vector<EventKey> events_;
    float duration_;
};

}  // namespace eng
