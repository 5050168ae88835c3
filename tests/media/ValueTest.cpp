/*
 * Checks conversions between value kinds, nested containers, Base64 decoding and zlib inflation.
 * Conversions never fail but fall back to a default, while the two decoders return an empty
 * optional for input they refuse. The last test uses the Base64 decoder to carry its compressed
 * bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Value.h"
#include "engine/media/Base64.h"
#include "engine/media/Inflate.h"

using namespace eng;

TEST(Value, ConversionsBetweenKinds) {
    struct Case {
        Value v;
        int i;
        float f;
        bool b;
        const char* s;
    };
    // Floats are cut towards zero, so -2.75 reads as -2. Text may have spaces around its number,
    // yet asString returns it with them.
    const std::vector<Case> cases = {
        {Value(), 0, 0, false, ""},
        {Value(7), 7, 7, true, "7"},
        {Value(-2.75f), -2, -2.75f, true, "-2.75"},
        {Value(true), 1, 1, true, "true"},
        {Value("12"), 12, 12, true, "12"},
        {Value(" 3.5 "), 3, 3.5f, true, " 3.5 "},
        {Value("false"), 0, 0, false, "false"},
        {Value("abc"), 0, 0, false, "abc"},  // unreadable: the defaults
        {Value("1e30"), 2147483647, 1e30f, true, "1e30"},  // clamped, not undefined
        {Value(ValueMap{{"a", 1}}), 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.asInt(), c.i) << c.s;
        EXPECT_FLOAT_EQ(c.v.asFloat(), c.f) << c.s;
        EXPECT_EQ(c.v.asBool(), c.b) << c.s;
        EXPECT_EQ(c.v.asString(), c.s);
    }
    EXPECT_EQ(Value("x").asInt(-1), -1);
    // Not a number has no integer value, so the caller's default is returned here too.
    EXPECT_EQ(Value("nan").asInt(-1), -1);
}

TEST(Value, MapsAndVectorsNest) {
    ValueMap m{{"list", ValueVector{1, "two", ValueMap{{"k", 3.0f}}}}};
    const Value& list = valueAt(m, "list");
    ASSERT_EQ(list.asValueVector().size(), 3u);
    EXPECT_EQ(valueAt(list.asValueVector()[2].asValueMap(), "k").asInt(), 3);
    EXPECT_TRUE(valueAt(m, "absent").isNull());
    EXPECT_TRUE(Value(5).asValueMap().empty());  // the wrong kind reads as empty
    Value copy = m;
    // The two values are built separately from m, so equality goes by content.
    EXPECT_EQ(copy, Value(m));
}

TEST(Base64, DecodesAndRefuses) {
    struct Case {
        const char* in;
        bool ok;
        std::vector<std::uint8_t> out;
    };
    // Four characters carry six bits each and make three bytes: "/+/+" is 63, 62, 63, 62, whose 24
    // bits split into ff, ef, fe.
    const std::vector<Case> cases = {
        {"", true, {}},
        {"TWFu", true, {'M', 'a', 'n'}},
        {"TWE=", true, {'M', 'a'}},
        {"TQ==", true, {'M'}},
        {"TQ", true, {'M'}},                 // unpadded tail
        {" TW\nFu\r\n", true, {'M', 'a', 'n'}},  // wrapped
        {"/+/+", true, {0xff, 0xef, 0xfe}},
        {"T", false, {}},                    // a lone sextet
        {"TQ=", false, {}},                  // short padding
        {"TQ==TQ==", false, {}},             // data after padding
        {"TW-u", false, {}},                 // not the standard alphabet
    };
    for (const Case& c : cases) {
        auto got = base64Decode(c.in);
        ASSERT_EQ(got.has_value(), c.ok) << c.in;
        // Only an accepted input has a result to read; the optional is empty otherwise.
        if (c.ok) {
            EXPECT_EQ(*got, c.out) << c.in;
        }
    }
}

TEST(Inflate, SizeMustMatchExactly) {
    // zlib stream of the four bytes 1,0,0,0.
    auto packed = base64Decode("eJxjZGBgAAAACAAC");
    ASSERT_TRUE(packed);
    auto ok = inflateExact(*packed, 4);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_FALSE(inflateExact(*packed, 3));  // longer than promised
    EXPECT_FALSE(inflateExact(*packed, 8));  // shorter than promised
    // A zlib stream ends in a four byte checksum. Losing three of those bytes makes it fail
    // although the compressed data itself is whole.
    std::vector<std::uint8_t> cut(packed->begin(), packed->end() - 3);
    EXPECT_FALSE(inflateExact(cut, 4));
}
