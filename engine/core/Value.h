#pragma once
// A small dynamic value: nothing, int, float, bool, string, map or vector.
// Readers of outside documents (tile-map objects and properties, particle
// settings, layout extras) hand their loose data to callers in this shape.
// Conversions are lenient the way designers' files need: a string "12"
// reads as the int 12, a bool as 0/1, anything unreadable as the default.
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

class Value {
public:
    enum class Type { None, Int, Float, Bool, String, Map, Vector };

    Value() = default;
    Value(int v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(static_cast<float>(v)) {}
    Value(bool v) : v_(v) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(ValueMap v) : v_(std::move(v)) {}
    Value(ValueVector v) : v_(std::move(v)) {}

    Type getType() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return getType() == Type::None; }

    int asInt(int fallback = 0) const;
    float asFloat(float fallback = 0) const;
    bool asBool(bool fallback = false) const;
    // Numbers and bools print as text; maps and vectors give "".
    std::string asString() const;
    // The map or vector held, or an empty one.
    const ValueMap& asValueMap() const;
    const ValueVector& asValueVector() const;
    // For filling in: a value of another kind becomes an empty map / vector.
    ValueMap& asValueMap();
    ValueVector& asValueVector();

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, int, float, bool, std::string, ValueMap, ValueVector> v_;
};

// The entry of a map, or a null value when absent.
const Value& valueAt(const ValueMap& map, const std::string& key);

}  // namespace eng
