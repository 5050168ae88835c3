/*
 * Parses JSON text into SkeletonData, checking kinds, ranges and references on the way. Sections
 * are read in order of dependence: bones, slots, skins, events and then animations, which refer
 * back to the earlier ones by index or pointer. Helpers return false at the first problem, the
 * message travels up through the error member, and the half-filled data is deleted. Lengths and
 * positions are multiplied by the scale during the read, so code using the result sees scaled
 * values.
 */
#include "engine/media/skeleton/SkeletonJson.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/FileUtils.h"

namespace eng {
namespace {

using json = nlohmann::json;
using Property = Timeline::Property;

// Guards against absurd counts in a hostile file before anything is allocated.
constexpr long kMaxVertices = 1 << 16;

// One read of one document. Every accessor checks the JSON type, so a value
// of the wrong kind becomes a message rather than an exception.
class Reader {
public:
    Reader(Atlas* atlas, float scale) : atlas_(atlas), scale_(scale) {}

    bool read(const json& root, SkeletonData& data);
    std::string error;

private:
    // Keeps the first message, which is the closest to the cause, and returns false so that a
    // check can report and leave in one statement.
    bool fail(std::string what) {
        if (error.empty()) error = std::move(what);
        return false;
    }

    // A missing or null key yields the default and counts as success; a value of the wrong kind is
    // an error and does not fall back.
    bool number(const json& obj, const char* key, float def, float* out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            *out = def;
            return true;
        }
        if (!it->is_number()) return fail(where + ": '" + key + "' is not a number");
        // Read as a double first, so that a value such as 1e39 is caught before the cast;
        // converting a number beyond float's range is undefined.
        double v = it->get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            return fail(where + ": '" + key + "' is out of range");
        *out = static_cast<float>(v);
        return true;
    }

    bool integer(const json& obj, const char* key, long def, long* out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            *out = def;
            return true;
        }
        // This holds for unsigned values too, but not for 2.0, which the library stores as
        // floating point. Unsigned values above LONG_MAX are cut down to it, so a huge count stays
        // large and positive instead of turning negative.
        if (!it->is_number_integer()) return fail(where + ": '" + key + "' is not a whole number");
        *out = it->is_number_unsigned() ? static_cast<long>(std::min<std::uint64_t>(it->get<std::uint64_t>(), LONG_MAX))
                                        : it->get<long>();
        return true;
    }

    bool text(const json& obj, const char* key, const std::string& def, std::string* out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            *out = def;
            return true;
        }
        if (!it->is_string()) return fail(where + ": '" + key + "' is not text");
        *out = it->get<std::string>();
        return true;
    }

    bool color(const json& obj, const char* key, SkeletonColor* out, const std::string& where) {
        std::string hex;
        if (!text(obj, key, "", &hex, where)) return false;
        // Missing or empty text leaves the caller's colour as it was, which for a new
        // SkeletonColor is opaque white.
        if (hex.empty()) return true;
        if (!out->parse(hex)) return fail(where + ": '" + key + "' is not an rrggbbaa colour");
        return true;
    }

    bool readBones(const json& root, SkeletonData& data);
    bool readSlots(const json& root, SkeletonData& data);
    bool readSkins(const json& root, SkeletonData& data);
    bool readSkin(const std::string& name, const json& slots, SkeletonData& data);
    bool readAttachment(const json& obj, const std::string& key, int slot, const std::string& where,
                        SkeletonData& data, std::unique_ptr<Attachment>* out);
    bool readEvents(const json& root, SkeletonData& data);
    bool readAnimation(const std::string& name, const json& obj, SkeletonData& data);
    bool readCurveTimeline(const json& keys, Property p, int target, const std::string& where,
                           std::vector<Timeline>& out);
    bool readCurve(const json& key, const json* nextKey, Timeline& t, std::size_t frame, float valueScale,
                   const std::string& where);
    bool attachmentKnown(const SkeletonData& data, int slot, const std::string& name) const;

    // Borrowed from SkeletonJson, which holds the atlas during the read. When it is null, region
    // attachments fail to load.
    Atlas* atlas_;
    // Applies to lengths and positions; angles, scale factors, shears, weights and colours are
    // stored as read.
    float scale_;
    bool oldCurves_ = false;  // exports before 4.0 write Bezier handles as fractions
    std::set<std::pair<int, std::string>> skipped_;  // attachments of kinds not read
};

// Expects empty data. On failure the data may be partly filled, and the caller must throw it away.
bool Reader::read(const json& root, SkeletonData& data) {
    if (!root.is_object()) return fail("the document is not a JSON object");
    if (auto it = root.find("skeleton"); it != root.end()) {
        if (!it->is_object()) return fail("'skeleton' is not an object");
        if (!text(*it, "spine", "", &data.version, "skeleton")) return false;
        // "3.8" matches; "4.1" does not, nor does "10.2", whose second character is no dot.
        // Without a version, curve arrays are taken in the newer form.
        oldCurves_ = data.version.size() >= 2 && data.version[0] >= '0' && data.version[0] <= '3' && data.version[1] == '.';
        float v;
        if (!number(*it, "x", 0, &v, "skeleton")) return false;
        data.x = v * scale_;
        if (!number(*it, "y", 0, &v, "skeleton")) return false;
        data.y = v * scale_;
        if (!number(*it, "width", 0, &v, "skeleton")) return false;
        data.width = v * scale_;
        if (!number(*it, "height", 0, &v, "skeleton")) return false;
        data.height = v * scale_;
    }
    // The chain stops at the first failure, and its order matters: slots look bones up by name,
    // and skins look up slots, atlas regions and the number of bones.
    if (!readBones(root, data) || !readSlots(root, data) || !readSkins(root, data) || !readEvents(root, data))
        return false;
    // This has to wait until the skins are read, since slots come before them. It catches a
    // misspelt attachment name at load time instead of leaving a slot empty.
    for (const SlotData& s : data.slots)
        if (!s.attachmentName.empty() && !attachmentKnown(data, s.index, s.attachmentName))
            return fail("slot '" + s.name + "': no skin has its attachment '" + s.attachmentName + "'");
    if (auto it = root.find("animations"); it != root.end()) {
        if (!it->is_object()) return fail("'animations' is not an object");
        // The library keeps object keys sorted, so animations are stored in order of name, not in
        // file order.
        for (auto a = it->begin(); a != it->end(); ++a)
            if (!readAnimation(a.key(), a.value(), data)) return false;
    }
    return true;
}

bool Reader::readBones(const json& root, SkeletonData& data) {
    auto it = root.find("bones");
    // A document without this section is accepted and has no bones.
    if (it == root.end()) return true;
    if (!it->is_array()) return fail("'bones' is not an array");
    for (const json& b : *it) {
        if (!b.is_object()) return fail("a bone is not an object");
        BoneData bone;
        // The index is the position the bone will take in the vector, which the lookups and the
        // timelines' targets depend on. Nothing may be skipped or reordered afterwards.
        bone.index = static_cast<int>(data.bones.size());
        std::string where = "bone " + std::to_string(bone.index);
        if (!text(b, "name", "", &bone.name, where)) return false;
        if (bone.name.empty()) return fail(where + " has no name");
        where = "bone '" + bone.name + "'";
        if (data.findBoneIndex(bone.name) >= 0) return fail(where + " is defined twice");
        std::string parent;
        if (!text(b, "parent", "", &parent, where)) return false;
        if (!parent.empty()) {
            // Parents come first in the file; anything else is a missing bone or a cycle.
            bone.parent = data.findBoneIndex(parent);
            // The bone itself is not in the list yet, so naming itself as its parent fails here
            // too. This gives the parent-first order that Skeleton's single pass over the bones
            // needs.
            if (bone.parent < 0) return fail(where + ": parent bone '" + parent + "' is not defined before it");
        }
        if (!number(b, "length", 0, &bone.length, where) || !number(b, "x", 0, &bone.x, where) ||
            !number(b, "y", 0, &bone.y, where) || !number(b, "rotation", 0, &bone.rotation, where) ||
            !number(b, "scaleX", 1, &bone.scaleX, where) || !number(b, "scaleY", 1, &bone.scaleY, where) ||
            !number(b, "shearX", 0, &bone.shearX, where) || !number(b, "shearY", 0, &bone.shearY, where))
            return false;
        // Rotation, scale and shear have no length unit and stay as they are. At scale 0.5 a bone
        // of length 50 gets length 25.
        bone.length *= scale_, bone.x *= scale_, bone.y *= scale_;
        data.bones.push_back(std::move(bone));
    }
    return true;
}

bool Reader::readSlots(const json& root, SkeletonData& data) {
    auto it = root.find("slots");
    if (it == root.end()) return true;
    if (!it->is_array()) return fail("'slots' is not an array");
    for (const json& s : *it) {
        if (!s.is_object()) return fail("a slot is not an object");
        SlotData slot;
        // As with bones, the index must match the position in the vector; attachments are keyed by
        // it.
        slot.index = static_cast<int>(data.slots.size());
        std::string where = "slot " + std::to_string(slot.index);
        if (!text(s, "name", "", &slot.name, where)) return false;
        if (slot.name.empty()) return fail(where + " has no name");
        where = "slot '" + slot.name + "'";
        if (data.findSlotIndex(slot.name) >= 0) return fail(where + " is defined twice");
        std::string bone, blend;
        if (!text(s, "bone", "", &bone, where)) return false;
        slot.bone = data.findBoneIndex(bone);
        // A missing "bone" key ends up here as well: it reads as empty text, and no bone has an
        // empty name.
        if (slot.bone < 0) return fail(where + ": bone '" + bone + "' does not exist");
        if (!color(s, "color", &slot.color, where) || !text(s, "attachment", "", &slot.attachmentName, where) ||
            !text(s, "blend", "normal", &blend, where))
            return false;
        // Multiply and screen have no equivalent in the renderer; they draw normally.
        slot.blend = blend == "additive" ? BlendMode::Additive : BlendMode::Alpha;
        data.slots.push_back(std::move(slot));
    }
    return true;
}

bool Reader::readSkins(const json& root, SkeletonData& data) {
    auto it = root.find("skins");
    if (it == root.end()) return true;
    if (it->is_array()) {
        for (const json& s : *it) {
            if (!s.is_object()) return fail("a skin is not an object");
            std::string name;
            if (!text(s, "name", "", &name, "skin")) return false;
            auto att = s.find("attachments");
            // Both sides of the conditional below are const json objects that outlive it, so it
            // yields a reference and the attachments are not copied.
            static const json kEmpty = json::object();
            if (!readSkin(name, att == s.end() ? kEmpty : *att, data)) return false;
        }
        return true;
    }
    // Here the key gives the skin's name and the value takes the place of "attachments" in the
    // array form. Both forms go through readSkin.
    if (it->is_object()) {  // older exports: skin name -> slots
        for (auto s = it->begin(); s != it->end(); ++s)
            if (!readSkin(s.key(), s.value(), data)) return false;
        return true;
    }
    return fail("'skins' is neither an array nor an object");
}

// Reads the attachments of one skin, grouped by slot name. The skin joins the data only after all
// of them have been read.
bool Reader::readSkin(const std::string& name, const json& slots, SkeletonData& data) {
    if (name.empty()) return fail("a skin has no name");
    std::string where = "skin '" + name + "'";
    if (data.findSkin(name)) return fail(where + " is defined twice");
    if (!slots.is_object()) return fail(where + ": attachments are not an object");
    auto skin = std::make_unique<Skin>(name);
    for (auto s = slots.begin(); s != slots.end(); ++s) {
        int slot = data.findSlotIndex(s.key());
        if (slot < 0) return fail(where + ": slot '" + s.key() + "' does not exist");
        if (!s.value().is_object()) return fail(where + ": slot '" + s.key() + "' is not an object");
        for (auto a = s.value().begin(); a != s.value().end(); ++a) {
            std::string at = where + ", slot '" + s.key() + "', attachment '" + a.key() + "'";
            std::unique_ptr<Attachment> attachment;
            if (!readAttachment(a.value(), a.key(), slot, at, data, &attachment)) return false;
            // Success with a null attachment means a known kind that is not read. Recording it
            // lets slots and animations go on naming it; at run time the lookup finds nothing and
            // the slot stays empty.
            if (attachment)
                skin->addAttachment(slot, a.key(), std::move(attachment));
            else
                skipped_.insert({slot, a.key()});
        }
    }
    // The pointer is taken before the move below empties the unique_ptr. The skin object itself
    // stays where it is, so the pointer remains valid.
    if (name == "default") data.defaultSkin = skin.get();
    data.skins.push_back(std::move(skin));
    return true;
}

// Builds one attachment from its JSON. A false result is an error, while true with a null *out
// means the kind is left out on purpose. The key becomes the attachment's name, by which skins,
// slots and animations find it.
bool Reader::readAttachment(const json& obj, const std::string& key, int slot, const std::string& where,
                            SkeletonData& data, std::unique_ptr<Attachment>* out) {
    if (!obj.is_object()) return fail(where + " is not an object");
    std::string type;
    if (!text(obj, "type", "region", &type, where)) return false;
    if (type == "region") {
        auto r = std::make_unique<RegionAttachment>(key);
        std::string name;
        // The name falls back to the key and the path to the name. Key "hat" with name "hat-red"
        // and no path looks for the region "hat-red", while the attachment is still called "hat".
        if (!text(obj, "name", key, &name, where) || !text(obj, "path", name, &r->path, where)) return false;
        if (!number(obj, "x", 0, &r->x, where) || !number(obj, "y", 0, &r->y, where) ||
            !number(obj, "rotation", 0, &r->rotation, where) || !number(obj, "scaleX", 1, &r->scaleX, where) ||
            !number(obj, "scaleY", 1, &r->scaleY, where) || !number(obj, "width", 32, &r->width, where) ||
            !number(obj, "height", 32, &r->height, where) || !color(obj, "color", &r->color, where))
            return false;
        // The default size is scaled like any other: a missing width at scale 0.5 becomes 16.
        r->x *= scale_, r->y *= scale_, r->width *= scale_, r->height *= scale_;
        r->region = atlas_ ? atlas_->findRegion(r->path) : nullptr;
        // A missing atlas also ends here, so atlas_ is not null in the lines below.
        if (!r->region) return fail(where + ": region '" + r->path + "' is not in the atlas");
        r->texture = atlas_->getTexture(*r->region);
        // Depends on the scaled transform, the size and the region, so it must follow all of them.
        r->updateOffsets();
        *out = std::move(r);
        return true;
    }
    if (type == "boundingbox") {
        auto bb = std::make_unique<BoundingBoxAttachment>(key);
        long count;
        if (!integer(obj, "vertexCount", 0, &count, where)) return false;
        // Beyond limiting memory, the bound keeps the conversion to int and the doubling of the
        // count below from overflowing.
        if (count < 0 || count > kMaxVertices) return fail(where + ": bad vertexCount");
        auto v = obj.find("vertices");
        if (v == obj.end() || !v->is_array()) return fail(where + ": no vertices");
        std::vector<float> values;
        values.reserve(v->size());
        for (const json& n : *v) {
            if (!n.is_number()) return fail(where + ": a vertex is not a number");
            double d = n.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                return fail(where + ": a vertex is out of range");
            values.push_back(static_cast<float>(d));
        }
        bb->vertexCount = static_cast<int>(count);
        // The number of values tells the two forms apart: three plain vertices have exactly six. A
        // vertex with at least one weight takes five or more, so a polygon whose vertices all have
        // weights cannot be taken for a plain one.
        if (values.size() == static_cast<std::size_t>(count) * 2) {
            for (float& f : values) f *= scale_;
            bb->vertices = std::move(values);
        } else {
            // Weighted: per vertex a bone count, then (bone, x, y, weight) for each.
            std::size_t i = 0;
            // i walks through the values while k counts vertices. With one vertex, the values 2,
            // 0, 10, 0, 0.5, 1, 5, 0, 0.5 give a weight count of 2, weights on bones 0 and 1, and
            // i ending at 9.
            for (long k = 0; k < count; ++k) {
                if (i >= values.size()) return fail(where + ": weighted vertices end early");
                float bones = values[i++];
                // The count arrives as a float, so 1.5 and negative values must be refused before
                // the cast. A vertex may name at most as many weights as there are bones.
                if (bones < 0 || bones != std::floor(bones) || bones > static_cast<float>(data.bones.size()))
                    return fail(where + ": bad bone count in weighted vertices");
                bb->weightCounts.push_back(static_cast<int>(bones));
                for (int b = 0; b < static_cast<int>(bones); ++b) {
                    // All four numbers must be there before the first is read, or the reads below
                    // would run past the end.
                    if (i + 4 > values.size()) return fail(where + ": weighted vertices end early");
                    float bone = values[i];
                    // Unlike the count above, which may equal the number of bones, an index has to
                    // be below it.
                    if (bone < 0 || bone != std::floor(bone) || bone >= static_cast<float>(data.bones.size()))
                        return fail(where + ": weighted vertices name a bone that does not exist");
                    // x and y are positions and take the scale; the weight is a plain factor and
                    // does not.
                    bb->weights.push_back({static_cast<int>(bone), values[i + 1] * scale_, values[i + 2] * scale_,
                                           values[i + 3]});
                    i += 4;
                }
            }
            // Numbers left over mean that vertexCount and the list disagree, so the polygon is
            // refused rather than cut short.
            if (i != values.size()) return fail(where + ": vertices do not match vertexCount");
        }
        *out = std::move(bb);
        return true;
    }
    if (type == "mesh" || type == "linkedmesh" || type == "point" || type == "clipping" || type == "path") {
        out->reset();  // kinds this runtime does not show
        return true;
    }
    return fail(where + ": unknown attachment type '" + type + "'");
}

// Looks in all skins, because the skin in use can change at run time. A known name may therefore
// still be absent from the current skin. Call it only once the skins are read, as it also depends
// on the skipped set.
bool Reader::attachmentKnown(const SkeletonData& data, int slot, const std::string& name) const {
    for (const auto& skin : data.skins)
        if (skin->getAttachment(slot, name)) return true;
    return skipped_.count({slot, name}) > 0;
}

bool Reader::readEvents(const json& root, SkeletonData& data) {
    auto it = root.find("events");
    if (it == root.end()) return true;
    if (!it->is_object()) return fail("'events' is not an object");
    for (auto e = it->begin(); e != it->end(); ++e) {
        std::string where = "event '" + e.key() + "'";
        if (!e.value().is_object()) return fail(where + " is not an object");
        auto ev = std::make_unique<EventData>();
        ev->name = e.key();
        long i;
        if (!integer(e.value(), "int", 0, &i, where) || !number(e.value(), "float", 0, &ev->floatValue, where) ||
            !text(e.value(), "string", "", &ev->stringValue, where))
            return false;
        // long can be wider than int, so the range is checked before narrowing.
        if (i < INT32_MIN || i > INT32_MAX) return fail(where + ": 'int' is out of range");
        ev->intValue = static_cast<int>(i);
        // Events are held by pointer, so the addresses that animation keys store do not change
        // when the vector grows.
        data.events.push_back(std::move(ev));
    }
    return true;
}

// Sets the curve from this frame to the next. All frames must be in the timeline already, since
// their times and values are read back from it; nextKey only tells whether another key follows.
bool Reader::readCurve(const json& key, const json* nextKey, Timeline& t, std::size_t frame, float valueScale,
                       const std::string& where) {
    auto c = key.find("curve");
    if (c == key.end() || c->is_null() || !nextKey) return true;  // the last key's curve leads nowhere
    if (c->is_string()) {
        // "linear" is treated like a missing curve: nothing is set on the frame.
        if (*c == "stepped") t.setCurve(frame, CurveType::Stepped);
        else if (*c != "linear") return fail(where + ": unknown curve '" + c->get<std::string>() + "'");
        return true;
    }
    int channels = Timeline::channelsOf(t.getProperty());
    std::vector<float> n;
    if (c->is_array()) {
        for (const json& v : *c) {
            if (!v.is_number()) return fail(where + ": a curve value is not a number");
            double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                return fail(where + ": a curve value is out of range");
            n.push_back(static_cast<float>(d));
        }
    } else if (c->is_number()) {  // older exports: curve, c2, c3, c4
        float c2, c3, c4;
        // Handles left out default to (0, 0) and (1, 1) in fractions. A key with just "curve":
        // 0.25 becomes 0.25, 0, 1, 1.
        if (!number(key, "c2", 0, &c2, where) || !number(key, "c3", 1, &c3, where) || !number(key, "c4", 1, &c4, where))
            return false;
        n = {c->get<float>(), c2, c3, c4};
    } else {
        return fail(where + ": bad curve");
    }
    // Frame + 1 exists because the last key has already returned above.
    float t0 = t.getFrameTime(frame), t1 = t.getFrameTime(frame + 1);
    std::vector<float> bezier(4 * static_cast<std::size_t>(channels));
    // A single number means fractions whatever the version says; an array means them only in the
    // older exports.
    bool fractions = oldCurves_ || c->is_number();
    if (fractions) {
        // Handles as fractions of the segment's time and value change, shared by every channel.
        if (n.size() != 4) return fail(where + ": a curve needs four numbers");
        for (int ch = 0; ch < channels; ++ch) {
            // These values were scaled when the frames were added, so no scale is applied here.
            // Keys at 1 and 3 seconds with values 10 and 20 and the curve 0.25, 0, 0.75, 1 give
            // handles (1.5, 10) and (2.5, 20).
            float v0 = t.getFrameValue(frame, ch), v1 = t.getFrameValue(frame + 1, ch);
            bezier[4 * ch + 0] = t0 + n[0] * (t1 - t0);
            bezier[4 * ch + 1] = v0 + n[1] * (v1 - v0);
            bezier[4 * ch + 2] = t0 + n[2] * (t1 - t0);
            bezier[4 * ch + 3] = v0 + n[3] * (v1 - v0);
        }
    } else {
        // Handles as (time, value) points, four numbers per channel.
        if (n.size() != 4 * static_cast<std::size_t>(channels))
            return fail(where + ": a curve needs " + std::to_string(4 * channels) + " numbers");
        // These handles are absolute and in the file's units, so their values need the same scale
        // as the frames; times do not. At scale 0.5 a translate handle of 40 becomes 20. A second
        // channel takes its numbers from n[4] to n[7].
        for (int ch = 0; ch < channels; ++ch) {
            bezier[4 * ch + 0] = n[4 * ch + 0];
            bezier[4 * ch + 1] = n[4 * ch + 1] * valueScale;
            bezier[4 * ch + 2] = n[4 * ch + 2];
            bezier[4 * ch + 3] = n[4 * ch + 3] * valueScale;
        }
    }
    t.setCurve(frame, CurveType::Bezier, bezier.data());
    return true;
}

// Reads one property of one bone or slot in two passes, first all frames and then the curves,
// because a curve needs the time and value of the frame after it. The timeline is added to out
// only when both passes succeed.
bool Reader::readCurveTimeline(const json& keys, Property p, int target, const std::string& where,
                               std::vector<Timeline>& out) {
    if (!keys.is_array()) return fail(where + " is not an array of keys");
    Timeline t(p, target);
    int channels = Timeline::channelsOf(p);
    float last = 0;
    // Translation is the one property here measured in lengths; scaling an angle, a factor or a
    // colour would change the animation.
    float valueScale = (p == Property::Translate || p == Property::TranslateX || p == Property::TranslateY) ? scale_ : 1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        if (!k.is_object()) return fail(where + ": a key is not an object");
        float time;
        if (!number(k, "time", 0, &time, where)) return false;
        // Equal times are allowed: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4 fails.
        if (time < 0 || time < last) return fail(where + ": key times go backwards");
        last = time;
        // Four entries are enough for the largest value read here, an rgba colour.
        float v[4] = {0, 0, 0, 0};
        switch (p) {
            case Property::Rotate: {
                float angle;
                // "angle" serves as the default for "value", so either key works and "value" wins
                // when both are present.
                if (!number(k, "angle", 0, &angle, where) || !number(k, "value", angle, &v[0], where)) return false;
                break;
            }
            case Property::Translate:
            case Property::Shear:
                if (!number(k, "x", 0, &v[0], where) || !number(k, "y", 0, &v[1], where)) return false;
                break;
            case Property::Scale:
                // A factor left out means 1, no change; a default of 0 would collapse the bone.
                if (!number(k, "x", 1, &v[0], where) || !number(k, "y", 1, &v[1], where)) return false;
                break;
            case Property::ScaleX:
            case Property::ScaleY:
            case Property::Alpha:
                if (!number(k, "value", 1, &v[0], where)) return false;
                break;
            case Property::Rgba:
            case Property::Rgb: {
                SkeletonColor col;
                // A key without a colour counts as opaque white, and text of six digits gets an
                // alpha of 1.
                if (!color(k, "color", &col, where)) return false;
                v[0] = col.r, v[1] = col.g, v[2] = col.b, v[3] = col.a;
                break;
            }
            default:
                if (!number(k, "value", 0, &v[0], where)) return false;
        }
        for (int ch = 0; ch < channels; ++ch) v[ch] *= valueScale;
        t.addFrame(time, v);
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!readCurve(keys[i], i + 1 < keys.size() ? &keys[i + 1] : nullptr, t, i, valueScale, where)) return false;
    // An empty array of keys is no error, but it adds no timeline.
    if (t.getFrameCount() > 0) out.push_back(std::move(t));
    return true;
}

// Collects timelines and events in local vectors and adds the animation at the very end, so a
// failure leaves no partial animation in the data. Targets are stored as indices, so bones and
// slots must already be complete.
bool Reader::readAnimation(const std::string& name, const json& obj, SkeletonData& data) {
    std::string where = "animation '" + name + "'";
    if (!obj.is_object()) return fail(where + " is not an object");
    if (data.findAnimation(name)) return fail(where + " is defined twice");
    std::vector<Timeline> timelines;
    std::vector<EventKey> events;

    if (auto bones = obj.find("bones"); bones != obj.end()) {
        if (!bones->is_object()) return fail(where + ": 'bones' is not an object");
        static const std::pair<const char*, Property> kBoneTimelines[] = {
            {"rotate", Property::Rotate}, {"translate", Property::Translate}, {"translatex", Property::TranslateX},
            {"translatey", Property::TranslateY}, {"scale", Property::Scale}, {"scalex", Property::ScaleX},
            {"scaley", Property::ScaleY}, {"shear", Property::Shear}, {"shearx", Property::ShearX},
            {"sheary", Property::ShearY}};
        for (auto b = bones->begin(); b != bones->end(); ++b) {
            int bone = data.findBoneIndex(b.key());
            std::string at = where + ", bone '" + b.key() + "'";
            if (bone < 0) return fail(at + " does not exist");
            if (!b.value().is_object()) return fail(at + " is not an object");
            // A timeline whose key is not in the table is passed over without an error, and the
            // rest of the bone is still read.
            for (auto tl = b.value().begin(); tl != b.value().end(); ++tl)
                for (const auto& [key, prop] : kBoneTimelines)
                    if (tl.key() == key && !readCurveTimeline(tl.value(), prop, bone, at + " " + key, timelines))
                        return false;
        }
    }

    if (auto slots = obj.find("slots"); slots != obj.end()) {
        if (!slots->is_object()) return fail(where + ": 'slots' is not an object");
        // "rgba" and "color" are two spellings of the same property.
        static const std::pair<const char*, Property> kSlotTimelines[] = {
            {"rgba", Property::Rgba}, {"color", Property::Rgba}, {"rgb", Property::Rgb}, {"alpha", Property::Alpha}};
        for (auto s = slots->begin(); s != slots->end(); ++s) {
            int slot = data.findSlotIndex(s.key());
            std::string at = where + ", slot '" + s.key() + "'";
            if (slot < 0) return fail(at + " does not exist");
            if (!s.value().is_object()) return fail(at + " is not an object");
            for (auto tl = s.value().begin(); tl != s.value().end(); ++tl) {
                // Attachment keys hold names instead of numbers and have no curves, so they are
                // read here and not by readCurveTimeline.
                if (tl.key() == "attachment") {
                    if (!tl.value().is_array()) return fail(at + " attachment is not an array of keys");
                    Timeline t(Property::Attachment, slot);
                    float last = 0;
                    for (const json& k : tl.value()) {
                        if (!k.is_object()) return fail(at + " attachment: a key is not an object");
                        float time;
                        std::string att;
                        if (!number(k, "time", 0, &time, at) || !text(k, "name", "", &att, at)) return false;
                        if (time < 0 || time < last) return fail(at + " attachment: key times go backwards");
                        last = time;
                        // Checked at load time, so that a wrong name is reported here rather than
                        // found during play.
                        if (!att.empty() && !attachmentKnown(data, slot, att))
                            return fail(at + ": no skin has attachment '" + att + "'");
                        // A missing, null or empty name is stored as no value, which keeps it
                        // apart from a real attachment name.
                        t.addAttachmentFrame(time, att.empty() ? std::nullopt : std::optional<std::string>(att));
                    }
                    if (t.getFrameCount() > 0) timelines.push_back(std::move(t));
                    continue;
                }
                for (const auto& [key, prop] : kSlotTimelines)
                    if (tl.key() == key && !readCurveTimeline(tl.value(), prop, slot, at + " " + key, timelines))
                        return false;
            }
        }
    }

    if (auto ev = obj.find("events"); ev != obj.end()) {
        if (!ev->is_array()) return fail(where + ": 'events' is not an array");
        float last = 0;
        for (const json& k : *ev) {
            if (!k.is_object()) return fail(where + ": an event key is not an object");
            EventKey key;
            std::string evName;
            if (!number(k, "time", 0, &key.time, where) || !text(k, "name", "", &evName, where)) return false;
            if (key.time < 0 || key.time < last) return fail(where + ": event times go backwards");
            last = key.time;
            // Points at the definition owned by the data, which therefore has to live as long as
            // the animation that holds this key.
            key.data = data.findEvent(evName);
            if (!key.data) return fail(where + ": event '" + evName + "' is not defined");
            long i;
            // Whatever the key leaves out comes from the event's definition: if that has int 3 and
            // the key gives none, the key gets 3.
            if (!integer(k, "int", key.data->intValue, &i, where) ||
                !number(k, "float", key.data->floatValue, &key.floatValue, where) ||
                !text(k, "string", key.data->stringValue, &key.stringValue, where))
                return false;
            if (i < INT32_MIN || i > INT32_MAX) return fail(where + ": event 'int' is out of range");
            key.intValue = static_cast<int>(i);
            events.push_back(std::move(key));
        }
    }

    float duration = 0;
    for (const Timeline& t : timelines) duration = std::max(duration, t.getDuration());
    // Event times do not go backwards, so the last one is the latest. Timelines ending at 1.2 and
    // a last event at 1.5 give a duration of 1.5; with neither it is 0.
    if (!events.empty()) duration = std::max(duration, events.back().time);
    data.animations.push_back(std::make_unique<Animation>(name, std::move(timelines), std::move(events), duration));
    return true;
}

}  // namespace

// Returns null on failure and leaves the reason in error_, which is cleared at the start so that
// no old message survives.
SkeletonData* SkeletonJson::readSkeletonData(const std::string& text) {
    error_.clear();
    // Written as a negated comparison so that NaN is refused as well, since comparing it gives
    // false. The second test catches infinity.
    if (!(scale_ > 0) || !std::isfinite(scale_)) {
        error_ = "the scale must be a positive number";
        return nullptr;
    }
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        error_ = std::string("malformed JSON: ") + e.what();
        return nullptr;
    }
    // Owned by hand until the end: a failed read deletes it, and a good one passes it to
    // autorelease.
    auto* data = new SkeletonData();
    // The regions found below belong to the atlas, so the data takes its own reference to it.
    data->atlas = atlas_;
    Reader reader(atlas_.get(), scale_);
    bool ok = false;
    try {
        ok = reader.read(root, *data);
    } catch (const std::exception& e) {  // a type the checks above missed; never let it escape
        reader.error = std::string("unexpected content: ") + e.what();
    }
    if (!ok) {
        error_ = reader.error.empty() ? "unreadable skeleton" : reader.error;
        delete data;
        return nullptr;
    }
    // A caller that wants to keep the data has to hold a reference, as SkeletonAnimation does with
    // its RefPtr.
    data->autorelease();
    return data;
}

SkeletonData* SkeletonJson::readSkeletonDataFile(const std::string& path) {
    Data bytes;
    if (!FileUtils::getInstance()->getContents(path, &bytes)) {
        error_ = path + ": cannot read the skeleton file";
        return nullptr;
    }
    SkeletonData* data = readSkeletonData(std::string(bytes.begin(), bytes.end()));
    // readSkeletonData starts from a cleared message, so the path is put in front exactly once.
    if (!data) error_ = path + ": " + error_;
    return data;
}

}  // namespace eng
