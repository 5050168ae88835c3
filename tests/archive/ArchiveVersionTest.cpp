// Reading the archive's version file, and when an extracted copy is stale.
#include <gtest/gtest.h>

#include "archive/ArchiveVersion.h"

using namespace larder;

namespace {

const std::string kA(32, 'a');
const std::string kB = "0123456789abcdef0123456789abcdef";

TEST(ArchiveVersion, ReadsTheNumberAsAtoiDoesAndTheDigestOnlyWhenItIsOne) {
    struct Case {
        std::string text;
        int number;
        std::string digest;
    };
    const Case cases[] = {
        {"3", 3, ""},
        {"3\n", 3, ""},
        {"3\n" + kB + "\n", 3, kB},
        {"3\r\n" + kB + "\r\n", 3, kB},
        {" 12abc\n" + kB, 12, kB},        // atoi stops at the first non-digit
        {"junk\n" + kB + "\n", 0, kB},   // unreadable numbers count as 0
        {"3\n" + kB.substr(1) + "\n", 3, ""},  // too short
        {"3\nABCDEF0123456789ABCDEF0123456789\n", 3, ""},  // digests are lowercase
        {"3\n" + kB + "0\n", 3, ""},      // too long
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        const ArchiveVersion v = ArchiveVersion::parse(c.text);
        EXPECT_EQ(v.number, c.number) << c.text;
        EXPECT_EQ(v.digest, c.digest) << c.text;
    }
    EXPECT_EQ(ArchiveVersion::format(4, kB), "4\n" + kB + "\n");
    EXPECT_EQ(ArchiveVersion::format(4), "4\n");
    const ArchiveVersion back = ArchiveVersion::parse(ArchiveVersion::format(9, kA));
    EXPECT_EQ(back.number, 9);
    EXPECT_EQ(back.digest, kA);
}

TEST(ArchiveVersion, ACopyIsStaleWhenOlderOrFromAnotherBuildOfTheSameNumber) {
    struct Case {
        int packaged;
        std::string packagedDigest;
        int extracted;
        std::string extractedDigest;
        bool stale;
    };
    const Case cases[] = {
        {3, "", 2, "", true},    {3, "", 3, "", false},   {3, "", 4, "", false},
        {3, kA, 3, kA, false},   // the build it came from
        {3, kA, 3, kB, true},    // rebuilt under the same number
        {3, kA, 3, "", true},    // copied before copies were stamped
        {3, "", 3, kA, false},   // an unstamped package says nothing about builds
        {3, kA, 4, kB, false},   // patched past the package: kept
        {3, kA, 2, kA, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isExtractedArchiveStale({c.packaged, c.packagedDigest}, {c.extracted, c.extractedDigest}), c.stale)
            << c.packaged << "/" << c.packagedDigest << " against " << c.extracted << "/" << c.extractedDigest;
}

}  // namespace
