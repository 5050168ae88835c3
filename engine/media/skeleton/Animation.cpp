/*
 * Samples keyed values at a given time and writes them into a skeleton's bones and slots.
 * Animation hands time and alpha to its timelines in turn; a timeline finds the segment with
 * frameAt, interpolates in valueAt, combines the result with the set-up pose for bones and mixes
 * it into the current value. Frames live in parallel arrays indexed by frame number, so they must
 * be added in ascending time, and before a curve is set on them.
 */
#include "engine/media/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/media/skeleton/Skeleton.h"

namespace eng {
namespace {

// Cubic Bezier in one coordinate: s = 0 gives p0 and s = 1 gives p3. valueAt uses it once for time
// and once for value.
float cubic(float p0, float p1, float p2, float p3, float s) {
    float u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}

float mix(float from, float to, float alpha) { return alpha >= 1 ? to : from + (to - from) * alpha; }

// Turns the short way round when blending angles.
float mixAngle(float from, float to, float alpha) {
    if (alpha >= 1) return to;
    // From 350 to 10 the raw difference is -340; remainder brings it into -180..180 as 20, so half
    // way gives 360 rather than 180.
    float diff = std::remainder(to - from, 360.0f);
    return from + diff * alpha;
}

}  // namespace

int Timeline::channelsOf(Property p) {
    switch (p) {
        case Property::Translate:
        case Property::Scale:
        case Property::Shear: return 2;
        case Property::Rgba: return 4;
        case Property::Rgb: return 3;
        case Property::Attachment: return 0;
        default: return 1;
    }
}

Timeline::Timeline(Property property, int target)
    : property_(property), target_(target), channels_(channelsOf(property)) {}

// values must hold channels_ floats. Bezier space is set aside for every numeric frame, whatever
// its curve, so setCurve and valueAt can find it by frame number alone.
void Timeline::addFrame(float time, const float* values) {
    times_.push_back(time);
    values_.insert(values_.end(), values, values + channels_);
    curves_.push_back(CurveType::Linear);
    beziers_.resize(beziers_.size() + 4 * static_cast<std::size_t>(channels_), 0.0f);
}

// The frame must already exist. For a Bezier, the pointer must lead to 4 * channels_ floats, which
// is 8 for Translate; the other types do not read it.
void Timeline::setCurve(std::size_t frame, CurveType type, const float* bezier) {
    curves_[frame] = type;
    if (type == CurveType::Bezier)
        std::copy(bezier, bezier + 4 * channels_, beziers_.begin() + static_cast<std::ptrdiff_t>(4 * channels_ * frame));
}

void Timeline::addAttachmentFrame(float time, std::optional<std::string> name) {
    times_.push_back(time);
    curves_.push_back(CurveType::Stepped);
    names_.push_back(std::move(name));
}

std::size_t Timeline::frameAt(float time) const {
    // The search needs sorted times. With keys at 0, 1 and 2, time 1 finds the key at 2 and steps
    // back to index 1.
    auto it = std::upper_bound(times_.begin(), times_.end(), time);
    return it == times_.begin() ? 0 : static_cast<std::size_t>(it - times_.begin()) - 1;
}

float Timeline::valueAt(int channel, float time) const {
    if (times_.empty() || channel < 0 || channel >= channels_) return 0;
    std::size_t n = times_.size();
    std::size_t i = frameAt(time);
    float v0 = values_[i * channels_ + channel];
    // Before the first key, exactly on a key or past the last one there is nothing to interpolate.
    if (i + 1 >= n || time <= times_[i]) return v0;
    float v1 = values_[(i + 1) * channels_ + channel];
    float t0 = times_[i], t1 = times_[i + 1];
    switch (curves_[i]) {
        case CurveType::Stepped: return v0;
        // From 10 at 1 s to 20 at 3 s, time 1.5 gives 12.5.
        case CurveType::Linear: return t1 > t0 ? v0 + (v1 - v0) * (time - t0) / (t1 - t0) : v1;
        case CurveType::Bezier: {
            // Four floats per channel: time and value of the first control point, then of the
            // second. The values are not clamped as the times are, so a curve may overshoot both
            // keys.
            const float* bz = &beziers_[(i * channels_ + channel) * 4];
            // The control points' times are kept inside the segment so that
            // time runs one way along the curve; then find the curve parameter
            // for this time by halving.
            float cx1 = std::clamp(bz[0], t0, t1), cx2 = std::clamp(bz[2], t0, t1);
            float lo = 0, hi = 1;
            for (int k = 0; k < 24; ++k) {
                float mid = (lo + hi) / 2;
                if (cubic(t0, cx1, cx2, t1, mid) < time) lo = mid; else hi = mid;
            }
            // After 24 halvings the interval is about 6e-8 wide, near what a float can resolve
            // close to 1.
            return cubic(v0, bz[1], bz[3], v1, (lo + hi) / 2);
        }
    }
    return v0;
}

// target_ is used as an index without a check, so the skeleton must have the bones and slots the
// timeline was built for.
void Timeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (times_.empty() || alpha <= 0) return;
    if (isSlotProperty()) {
        Slot& slot = skeleton.getSlots()[target_];
        switch (property_) {
            case Property::Attachment: {
                // Before its first key an attachment timeline leaves the slot as it is, while
                // numeric ones take their first key's value. An attachment cannot be blended, so
                // it switches at any alpha above 0.
                if (time < times_.front()) return;
                const auto& name = names_[frameAt(time)];
                slot.setAttachment(name ? skeleton.getAttachment(target_, *name) : nullptr);
                return;
            }
            case Property::Rgba:
                slot.color.a = mix(slot.color.a, valueAt(3, time), alpha);
                [[fallthrough]];
            case Property::Rgb:
                slot.color.r = mix(slot.color.r, valueAt(0, time), alpha);
                slot.color.g = mix(slot.color.g, valueAt(1, time), alpha);
                slot.color.b = mix(slot.color.b, valueAt(2, time), alpha);
                return;
            case Property::Alpha: slot.color.a = mix(slot.color.a, valueAt(0, time), alpha); return;
            default: return;
        }
    }
    Bone& bone = skeleton.getBones()[target_];
    const BoneData& d = bone.getData();
    switch (property_) {
        // The blend starts from the bone's current value, not from the set-up pose, so what was
        // applied earlier shows through while alpha is below 1. With set-up 30 and key 15 the goal
        // is 45.
        case Property::Rotate: bone.rotation = mixAngle(bone.rotation, d.rotation + valueAt(0, time), alpha); break;
        case Property::Translate:
            bone.x = mix(bone.x, d.x + valueAt(0, time), alpha);
            bone.y = mix(bone.y, d.y + valueAt(1, time), alpha);
            break;
        case Property::TranslateX: bone.x = mix(bone.x, d.x + valueAt(0, time), alpha); break;
        case Property::TranslateY: bone.y = mix(bone.y, d.y + valueAt(0, time), alpha); break;
        case Property::Scale:
            bone.scaleX = mix(bone.scaleX, d.scaleX * valueAt(0, time), alpha);
            bone.scaleY = mix(bone.scaleY, d.scaleY * valueAt(1, time), alpha);
            break;
        case Property::ScaleX: bone.scaleX = mix(bone.scaleX, d.scaleX * valueAt(0, time), alpha); break;
        case Property::ScaleY: bone.scaleY = mix(bone.scaleY, d.scaleY * valueAt(0, time), alpha); break;
        case Property::Shear:
            bone.shearX = mix(bone.shearX, d.shearX + valueAt(0, time), alpha);
            bone.shearY = mix(bone.shearY, d.shearY + valueAt(1, time), alpha);
            break;
        case Property::ShearX: bone.shearX = mix(bone.shearX, d.shearX + valueAt(0, time), alpha); break;
        case Property::ShearY: bone.shearY = mix(bone.shearY, d.shearY + valueAt(0, time), alpha); break;
        default: break;
    }
}

// Writes the set-up value outright, with no blending, and touches the keyed property alone: a
// ScaleX timeline leaves scaleY as it is.
void Timeline::resetToSetup(Skeleton& skeleton) const {
    if (isSlotProperty()) {
        Slot& slot = skeleton.getSlots()[target_];
        const SlotData& d = slot.getData();
        switch (property_) {
            case Property::Attachment:
                slot.setAttachment(d.attachmentName.empty() ? nullptr : skeleton.getAttachment(target_, d.attachmentName));
                return;
            case Property::Rgba: slot.color = d.color; return;
            case Property::Rgb: slot.color.r = d.color.r, slot.color.g = d.color.g, slot.color.b = d.color.b; return;
            case Property::Alpha: slot.color.a = d.color.a; return;
            default: return;
        }
    }
    Bone& bone = skeleton.getBones()[target_];
    const BoneData& d = bone.getData();
    switch (property_) {
        case Property::Rotate: bone.rotation = d.rotation; break;
        case Property::Translate: bone.x = d.x, bone.y = d.y; break;
        case Property::TranslateX: bone.x = d.x; break;
        case Property::TranslateY: bone.y = d.y; break;
        case Property::Scale: bone.scaleX = d.scaleX, bone.scaleY = d.scaleY; break;
        case Property::ScaleX: bone.scaleX = d.scaleX; break;
        case Property::ScaleY: bone.scaleY = d.scaleY; break;
        case Property::Shear: bone.shearX = d.shearX, bone.shearY = d.shearY; break;
        case Property::ShearX: bone.shearX = d.shearX; break;
        case Property::ShearY: bone.shearY = d.shearY; break;
        default: break;
    }
}

void Animation::apply(Skeleton& skeleton, float time, float alpha) const {
    // Timelines run in stored order; where two key the same property, the later one blends over
    // the earlier one's result.
    for (const Timeline& t : timelines_) t.apply(skeleton, time, alpha);
}

void Animation::resetToSetup(Skeleton& skeleton) const {
    for (const Timeline& t : timelines_) t.resetToSetup(skeleton);
}

}  // namespace eng
