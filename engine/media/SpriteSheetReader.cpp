/*
 * Reads a sprite sheet's property list into plain frame descriptions, without touching any
 * texture. readSpriteSheet() parses the XML, flattens each dictionary it needs with dictEntries(),
 * reads the metadata first because the format decides the key names, and then passes each frame to
 * readFrame(). Values written as braced text go through parseBraced() and are accepted only when
 * their shape matches exactly. The first error stops the reading and leaves the output empty.
 */
#include "engine/media/SpriteSheetReader.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

#include <fmt/format.h>

namespace eng {

namespace {

// Flattens a braced tuple into its numbers and its shape ("{n,n}",
// "{{n,n},{n,n}}"), so each caller can insist on the shape it needs.
bool parseBraced(const std::string& text, std::vector<float>* nums, std::string* shape) {
    // "{ 3, -4.5 }" yields the numbers 3 and -4.5 and the shape "{n,n}". Blanks leave no trace,
    // and nesting is not checked here: "3}{" also succeeds, with the shape "n}{", and it is the
    // comparison in the caller that refuses it.
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char ch = *p;
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
            ++p;
        } else if (ch == '{' || ch == '}' || ch == ',') {
            shape->push_back(ch);
            ++p;
        } else {
            float v = 0;
            // from_chars does not take a leading '+', which some writers emit.
            if (ch == '+') ++p;
            auto r = std::from_chars(p, end, v);
            // from_chars accepts "inf" and "nan", so the finite check is needed to keep them out
            // of the later range comparisons.
            if (r.ec != std::errc() || r.ptr == p || !std::isfinite(v)) return false;
            nums->push_back(v);
            shape->push_back('n');
            p = r.ptr;
        }
    }
    return true;
}

// A matching shape also fixes how many numbers were read, which lets callers index the vector
// without checking its size. The vector must start empty, since numbers are appended and may be
// left there on failure.
bool parseShape(const std::string& text, const char* want, std::vector<float>* nums) {
    std::string shape;
    return parseBraced(text, nums, &shape) && shape == want;
}

// One value of a plist dictionary.
struct Entry {
    std::string key;
    // A handle into the parsed document, usable only while that document lives.
    pugi::xml_node value;
};

// A plist dictionary is a flat run of elements, a <key> followed by its value, so pairing depends
// on their order. Two keys in a row, a value with no key before it and a key left over at the end
// are errors. Comments and loose text between elements are skipped, and repeated keys are all
// kept, in order.
bool dictEntries(pugi::xml_node dict, std::vector<Entry>* out, std::string* error, const std::string& where) {
    std::string pending;
    // Kept apart from the text because an empty <key> is still a key.
    bool haveKey = false;
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (std::strcmp(n.name(), "key") == 0) {
            if (haveKey) {
                *error = fmt::format("{}: key '{}' has no value", where, pending);
                return false;
            }
            pending = n.child_value();
            haveKey = true;
        } else {
            if (!haveKey) {
                *error = fmt::format("{}: <{}> without a key", where, n.name());
                return false;
            }
            out->push_back({pending, n});
            haveKey = false;
        }
    }
    if (haveKey) {
        *error = fmt::format("{}: key '{}' has no value", where, pending);
        return false;
    }
    return true;
}

// The first entry wins when a key is repeated. The pointer leads into the vector, which must not
// grow while it is in use.
const Entry* findEntry(const std::vector<Entry>& entries, const char* key) {
    for (const auto& e : entries)
        if (e.key == key) return &e;
    return nullptr;
}

// A boolean is told by the element's name, <true/> or <false/>, not by its text.
bool asBool(pugi::xml_node v, bool* out) {
    if (std::strcmp(v.name(), "true") == 0) return *out = true, true;
    if (std::strcmp(v.name(), "false") == 0) return *out = false, true;
    return false;
}

// Requiring the shape "n" allows blanks round the number but refuses "{3}", "3,4" and empty text.
bool asNumber(pugi::xml_node v, float* out) {
    if (std::strcmp(v.name(), "integer") != 0 && std::strcmp(v.name(), "real") != 0) return false;
    std::vector<float> nums;
    std::string shape;
    return parseBraced(v.child_value(), &nums, &shape) && shape == "n" && (*out = nums[0], true);
}

bool isString(pugi::xml_node v) { return std::strcmp(v.name(), "string") == 0; }

// Only the region is required. An absent offset or rotation leaves the field as it was, so the
// caller passes a fresh frame each time.
bool readFrame(const std::string& name, pugi::xml_node dict, int format, SpriteSheetFrame* f, std::string* error) {
    const std::string where = fmt::format("frame '{}'", name);
    if (std::strcmp(dict.name(), "dict") != 0) {
        *error = where + ": not a dictionary";
        return false;
    }
    std::vector<Entry> entries;
    if (!dictEntries(dict, &entries, error, where)) return false;
    f->name = name;
    // Format 3 has its own key names; the other formats share the second set.
    const bool v3 = format == 3;
    const char* rectKey = v3 ? "textureRect" : "frame";
    const char* offsetKey = v3 ? "spriteOffset" : "offset";
    const char* rotatedKey = v3 ? "textureRotated" : "rotated";
    const char* sourceKey = v3 ? "spriteSourceSize" : "sourceSize";

    const Entry* rect = findEntry(entries, rectKey);
    if (!rect || !isString(rect->value) || !parsePlistRect(rect->value.child_value(), &f->rect)) {
        *error = fmt::format("{}: '{}' missing or not {{{{x,y}},{{w,h}}}}", where, rectKey);
        return false;
    }
    if (f->rect.origin.x < 0 || f->rect.origin.y < 0 || f->rect.size.width < 0 || f->rect.size.height < 0) {
        *error = where + ": negative region";
        return false;
    }
    if (const Entry* e = findEntry(entries, offsetKey)) {
        if (!isString(e->value) || !parsePlistPoint(e->value.child_value(), &f->offset)) {
            *error = fmt::format("{}: '{}' is not {{x,y}}", where, offsetKey);
            return false;
        }
    }
    if (const Entry* e = findEntry(entries, rotatedKey)) {
        if (!asBool(e->value, &f->rotated)) {
            *error = fmt::format("{}: '{}' is not true or false", where, rotatedKey);
            return false;
        }
    }
    // Set before the lookup so that a frame without a source size counts as untrimmed.
    f->sourceSize = f->rect.size;
    if (const Entry* e = findEntry(entries, sourceKey)) {
        if (!isString(e->value) || !parsePlistSize(e->value.child_value(), &f->sourceSize) ||
            f->sourceSize.width < 0 || f->sourceSize.height < 0) {
            *error = fmt::format("{}: '{}' is not {{w,h}}", where, sourceKey);
            return false;
        }
    }
    if (v3) {
        if (const Entry* e = findEntry(entries, "aliases")) {
            // Only <string> children are taken; other elements in the list are passed over.
            for (pugi::xml_node a = e->value.child("string"); a; a = a.next_sibling("string"))
                f->aliases.emplace_back(a.child_value());
        }
    }
    return true;
}

}  // namespace

bool parsePlistPoint(const std::string& text, Vec2* out) {
    std::vector<float> n;
    if (!parseShape(text, "{n,n}", &n)) return false;
    *out = {n[0], n[1]};
    return true;
}

bool parsePlistSize(const std::string& text, Size* out) {
    std::vector<float> n;
    if (!parseShape(text, "{n,n}", &n)) return false;
    *out = {n[0], n[1]};
    return true;
}

bool parsePlistRect(const std::string& text, Rect* out) {
    std::vector<float> n;
    if (!parseShape(text, "{{n,n},{n,n}}", &n)) return false;
    *out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readSpriteSheet(const std::string& text, SpriteSheet* out, std::string* error) {
    std::string localError;
    if (!error) error = &localError;
    *out = SpriteSheet{};
    // The message is taken by value because callers pass *error itself, which is overwritten here.
    // A frame error thus ends up as "sprite sheet: frame 'a': negative region".
    auto fail = [&](std::string msg) {
        *out = SpriteSheet{};
        *error = "sprite sheet: " + std::move(msg);
        return false;
    };

    // Must outlive every Entry made below, since they point into it.
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) return fail(fmt::format("malformed XML at byte {}: {}", parsed.offset, parsed.description()));
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) return fail("no <plist><dict> at the top");

    std::vector<Entry> top;
    if (!dictEntries(root, &top, error, "top")) return fail(*error);

    // Filled locally and moved to the output only once every frame has passed.
    SpriteSheet sheet;
    if (const Entry* meta = findEntry(top, "metadata")) {
        if (std::strcmp(meta->value.name(), "dict") != 0) return fail("'metadata' is not a dictionary");
        std::vector<Entry> m;
        if (!dictEntries(meta->value, &m, error, "metadata")) return fail(*error);
        if (const Entry* e = findEntry(m, "format")) {
            float f = 0;
            if (!asNumber(e->value, &f)) return fail("metadata 'format' is not a number");
            // Comparing before the cast refuses a value such as 2.5, which would otherwise be cut
            // down to 2.
            if (f != 1 && f != 2 && f != 3) return fail(fmt::format("unsupported format {}", f));
            sheet.format = static_cast<int>(f);
        }
        if (const Entry* e = findEntry(m, "size")) {
            if (!isString(e->value) || !parsePlistSize(e->value.child_value(), &sheet.textureSize) ||
                sheet.textureSize.width < 0 || sheet.textureSize.height < 0)
                return fail("metadata 'size' is not {w,h}");
        }
        if (const Entry* e = findEntry(m, "textureFileName")) sheet.textureFileName = e->value.child_value();
        if (sheet.textureFileName.empty()) {
            // Newer packers name the texture under realTextureFileName.
            if (const Entry* e2 = findEntry(m, "realTextureFileName")) sheet.textureFileName = e2->value.child_value();
        }
    }

    const Entry* frames = findEntry(top, "frames");
    // The dictionary must exist but may be empty, which gives a sheet with no frames.
    if (!frames || std::strcmp(frames->value.name(), "dict") != 0) return fail("no 'frames' dictionary");
    std::vector<Entry> fe;
    if (!dictEntries(frames->value, &fe, error, "frames")) return fail(*error);
    std::set<std::string> names;
    // Without a positive size in the metadata there is nothing to compare with, so the region
    // check is left out.
    const bool checkSize = sheet.textureSize.width > 0 && sheet.textureSize.height > 0;
    for (const Entry& e : fe) {
        SpriteSheetFrame f;
        if (!readFrame(e.key, e.value, sheet.format, &f, error)) return fail(*error);
        if (checkSize) {
            // A rotated frame covers its height across and its width down: 20x60 at x = 90 reaches
            // 150 when rotated and fails in a 128 wide texture, but reaches only 110 upright.
            const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
            const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
            if (f.rect.origin.x + w > sheet.textureSize.width || f.rect.origin.y + h > sheet.textureSize.height)
                return fail(fmt::format("frame '{}' lies outside the {}x{} texture", f.name, sheet.textureSize.width,
                                        sheet.textureSize.height));
        }
        // insert() reports false for a name already seen. Aliases are not entered in this set.
        if (!names.insert(f.name).second) return fail(fmt::format("frame '{}' appears twice", f.name));
        sheet.frames.push_back(std::move(f));
    }
    *out = std::move(sheet);
    return true;
}

}  // namespace eng
