/*
 * Checks MD5 hex digests of whole strings and of text fed in pieces through a builder that starts
 * a new message after hex().
 */
#include <gtest/gtest.h>

#include "util/Md5.h"

TEST(Md5, KnownDigestsAndPiecewiseFeeding) {
    EXPECT_EQ(larder::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(larder::md5Hex("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    larder::Md5Builder b;
    EXPECT_EQ(b.add("The quick brown ").add("fox jumps over the lazy dog").hex(),
              "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(b.add("").hex(), "d41d8cd98f00b204e9800998ecf8427e");  // reusable
}
