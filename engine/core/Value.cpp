/*
 * Converts a loosely typed value to the type a caller asks for, without ever reporting an error.
 * Each reader switches on getType(), which is the variant's index cast to the enum, so the enum
 * and the variant's alternatives must stay in the same order. Text goes through parseNumber, and
 * integers from text or floats through clampToInt; what cannot be converted yields the caller's
 * fallback or a shared empty object.
 */
#include "engine/core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace eng {

namespace {
const ValueMap kEmptyMap;
const ValueVector kEmptyVector;
// The const accessors and valueAt return references to these shared objects, so nothing is
// allocated for a miss.
const Value kNull;

// Whole-string parse with surrounding blanks allowed; false on anything else.
bool parseNumber(const std::string& s, double* out) {
    const char* b = s.c_str();
    while (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r') ++b;
    if (!*b) return false;
    char* end = nullptr;
    // Exponents, "inf" and "nan" are accepted too: "1e3" gives 1000, while "12px" fails below
    // because text is left over.
    double d = std::strtod(b, &end);
    if (end == b) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end) return false;
    *out = d;
    return true;
}

// The range is tested before the cast because converting an out-of-range double to int is
// undefined. The fraction is dropped: 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
// Infinity and NaN give the fallback.
int clampToInt(double d, int fallback) {
    if (!std::isfinite(d)) return fallback;
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(d);
}
}  // namespace

int Value::asInt(int fallback) const {
    switch (getType()) {
        case Type::Int: return std::get<int>(v_);
        case Type::Float: return clampToInt(std::get<float>(v_), fallback);
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::String: {
            double d;
            return parseNumber(std::get<std::string>(v_), &d) ? clampToInt(d, fallback) : fallback;
        }
        default: return fallback;
    }
}

float Value::asFloat(float fallback) const {
    switch (getType()) {
        // A float holds integers exactly only up to 16777216, so 16777217 comes back as 16777216.
        case Type::Int: return static_cast<float>(std::get<int>(v_));
        case Type::Float: return std::get<float>(v_);
        case Type::Bool: return std::get<bool>(v_) ? 1.0f : 0.0f;
        case Type::String: {
            double d;
            return parseNumber(std::get<std::string>(v_), &d) ? static_cast<float>(d) : fallback;
        }
        default: return fallback;
    }
}

bool Value::asBool(bool fallback) const {
    switch (getType()) {
        case Type::Int: return std::get<int>(v_) != 0;
        case Type::Float: return std::get<float>(v_) != 0;
        case Type::Bool: return std::get<bool>(v_);
        case Type::String: {
            const std::string& s = std::get<std::string>(v_);
            // The words match in these spellings only; other text is tried as a number, so "0.0"
            // is false, "2" is true and "YES" gives the fallback.
            if (s == "true" || s == "TRUE" || s == "True" || s == "yes") return true;
            if (s == "false" || s == "FALSE" || s == "False" || s == "no") return false;
            double d;
            return parseNumber(s, &d) ? d != 0 : fallback;
        }
        default: return fallback;
    }
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::Int: return std::to_string(std::get<int>(v_));
        // Prints the shortest text that reads back as the same float, such as 0.1 and not
        // 0.10000000149.
        case Type::Float: return fmt::format("{}", std::get<float>(v_));
        case Type::Bool: return std::get<bool>(v_) ? "true" : "false";
        case Type::String: return std::get<std::string>(v_);
        default: return {};
    }
}

const ValueMap& Value::asValueMap() const {
    return getType() == Type::Map ? std::get<ValueMap>(v_) : kEmptyMap;
}
const ValueVector& Value::asValueVector() const {
    return getType() == Type::Vector ? std::get<ValueVector>(v_) : kEmptyVector;
}
// Overload resolution picks this version for any non-const Value, even for a mere read, and it
// discards a value of another kind. Read through a const reference to keep what is held.
ValueMap& Value::asValueMap() {
    if (getType() != Type::Map) v_ = ValueMap{};
    return std::get<ValueMap>(v_);
}
ValueVector& Value::asValueVector() {
    if (getType() != Type::Vector) v_ = ValueVector{};
    return std::get<ValueVector>(v_);
}

const Value& valueAt(const ValueMap& map, const std::string& key) {
    // find leaves the map unchanged, where operator[] would insert. A missing key still chains:
    // valueAt(m, "x").asInt(5) gives 5.
    auto it = map.find(key);
    return it == map.end() ? kNull : it->second;
}

}  // namespace eng
