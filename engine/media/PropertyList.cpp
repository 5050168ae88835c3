/*
 * Parses XML with pugixml and converts the element tree to a Value by recursion.
 * readPropertyListFile loads the bytes and hands them to parsePropertyList, which finds the first
 * element inside <plist> and passes it to readValue. A failure at any depth stops the whole
 * conversion, and its message travels back up unchanged until the file reader puts the file name
 * in front. The caller's output is assigned only after everything has been read.
 */
#include "engine/media/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/core/FileUtils.h"

namespace eng {

namespace {

// Both pointers must be non-null; parsePropertyList sees to that for the error text.
bool readValue(pugi::xml_node node, int depth, Value* out, std::string* error) {
    // The top value has depth 0, so depth 64 is still accepted and 65 is refused. This bounds the
    // recursion.
    if (depth > kPropertyListMaxDepth) {
        *error = "property list nested too deeply";
        return false;
    }
    const char* tag = node.name();
    if (std::strcmp(tag, "dict") == 0) {
        ValueMap map;
        for (pugi::xml_node k = node.first_child(); k; k = k.next_sibling()) {
            // Text between the elements is skipped, not refused.
            if (k.type() != pugi::node_element) continue;
            if (std::strcmp(k.name(), "key") != 0) {
                *error = fmt::format("<{}> where a dict key was expected", k.name());
                return false;
            }
            pugi::xml_node v = k.next_sibling();
            while (v && v.type() != pugi::node_element) v = v.next_sibling();
            if (!v) {
                *error = fmt::format("dict key \"{}\" has no value", k.text().as_string());
                return false;
            }
            Value value;
            if (!readValue(v, depth + 1, &value, error)) return false;
            // When a key occurs twice, the later value replaces the earlier one.
            map[k.text().as_string()] = std::move(value);
            // Continues from the value, so the loop's step moves on to the next key instead of
            // taking the value for one.
            k = v;
        }
        *out = std::move(map);
    } else if (std::strcmp(tag, "array") == 0) {
        ValueVector list;
        for (pugi::xml_node v : node.children()) {
            if (v.type() != pugi::node_element) continue;
            Value value;
            if (!readValue(v, depth + 1, &value, error)) return false;
            list.push_back(std::move(value));
        }
        *out = std::move(list);
    } else if (std::strcmp(tag, "string") == 0 || std::strcmp(tag, "date") == 0 || std::strcmp(tag, "data") == 0) {
        *out = Value(std::string(node.text().as_string()));
    } else if (std::strcmp(tag, "integer") == 0) {
        const char* s = node.text().as_string();
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old error would
        // otherwise refuse a good number.
        errno = 0;
        long long v = std::strtoll(s, &end, 10);
        while (end && (*end == ' ' || *end == '\n' || *end == '\r' || *end == '\t')) ++end;
        // Refuses text without digits, leftovers such as the "px" in "12px", and values that fit
        // 64 bits but not 32, such as 2147483648. Trailing blanks were stepped over above.
        if (end == s || *end || errno || v < -2147483648LL || v > 2147483647LL) {
            *error = fmt::format("integer \"{}\" is not a 32-bit integer", s);
            return false;
        }
        *out = Value(static_cast<int>(v));
    } else if (std::strcmp(tag, "real") == 0) {
        const char* s = node.text().as_string();
        char* end = nullptr;
        double v = std::strtod(s, &end);
        while (end && (*end == ' ' || *end == '\n' || *end == '\r' || *end == '\t')) ++end;
        // strtod accepts "inf" and "nan" and returns infinity on overflow; the finite test refuses
        // all three.
        if (end == s || *end || !std::isfinite(v)) {
            *error = fmt::format("real \"{}\" is not a finite number", s);
            return false;
        }
        *out = Value(v);
    } else if (std::strcmp(tag, "true") == 0) {
        *out = Value(true);
    } else if (std::strcmp(tag, "false") == 0) {
        *out = Value(false);
    } else {
        *error = fmt::format("unknown property list element <{}>", tag);
        return false;
    }
    return true;
}

}  // namespace

bool parsePropertyList(const std::string& xml, Value* out, std::string* error) {
    std::string scratch;
    std::string& err = error ? *error : scratch;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        err = fmt::format("not a readable XML document: {} at byte {}", parsed.description(), parsed.offset);
        return false;
    }
    pugi::xml_node plist = doc.child("plist");
    if (!plist) {
        err = "no <plist> element";
        return false;
    }
    pugi::xml_node top = plist.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top) {
        err = "empty property list";
        return false;
    }
    // Read into a local first, so a refusal halfway leaves *out as it was.
    Value v;
    if (!readValue(top, 0, &v, &err)) return false;
    *out = std::move(v);
    return true;
}

bool readPropertyListFile(const std::string& file, Value* out, std::string* error) {
    Data bytes;
    if (!FileUtils::getInstance()->getContents(file, &bytes)) {
        if (error) *error = fmt::format("{}: file not found", file);
        return false;
    }
    // A local message is used because the caller may pass null, and because the file name has to
    // be added in front.
    std::string err;
    if (!parsePropertyList(std::string(bytes.begin(), bytes.end()), out, &err)) {
        if (error) *error = fmt::format("{}: {}", file, err);
        return false;
    }
    return true;
}

}  // namespace eng
