#include <gtest/gtest.h>

#include "archive/MpqHash.h"

using namespace larder;

TEST(ArchiveHash, NamesAreHashedByteForByteWithoutCaseFolding) {
    const char* pairs[][2] = {{"data/all.dbc", "Data/all.dbc"}, {"ui/a.png", "ui/A.png"}, {"x", "X"}};
    for (auto& p : pairs) {
        for (std::uint32_t type = 0; type < 3; ++type)
            EXPECT_NE(BlizzardHash(p[0], type), BlizzardHash(p[1], type)) << p[0] << " type " << type;
    }
    // The three hash kinds of one name differ from each other.
    EXPECT_NE(BlizzardHashA("data/all.dbc"), BlizzardHashB("data/all.dbc"));
    EXPECT_NE(BlizzardHash("data/all.dbc"), BlizzardHashA("data/all.dbc"));
    EXPECT_EQ(BlizzardHash(""), 0x7FED7FEDu);
}

TEST(ArchiveHash, MatchesAnIndependentModel) {
    // Values worked out apart from this code, from the table and the two
    // running words the hash is defined by.
    EXPECT_EQ(BlizzardHash("(LISTFILE)", 0), 0x5F3DE859u);
    EXPECT_EQ(BlizzardHash("(LISTFILE)", 1), 0xFD657910u);
    EXPECT_EQ(BlizzardHash("(LISTFILE)", 2), 0x4E9B98A7u);
    EXPECT_EQ(BlizzardHash("data/all.dbc", 0), 0xD42C3A72u);
    EXPECT_EQ(BlizzardHashA("data/all.dbc"), 0xA1E19D35u);
    EXPECT_EQ(BlizzardHashB("data/all.dbc"), 0x303EAC65u);
}

TEST(ArchiveHash, PathHashIsFourteenBits) {
    EXPECT_EQ(RSHash(""), 0u);
    EXPECT_EQ(RSHash("a"), 97u);
    // h = 97 * (63689 * 378551 mod 2^32) + 98, kept to 14 bits.
    std::uint32_t a2 = 63689u * 378551u;
    EXPECT_EQ(RSHash("ab"), (97u * a2 + 98u) & 0x3FFFu);
    EXPECT_LT(RSHash("/some/long/path/to/data.mpq"), 0x4000u);
    // Bytes above 127 count as negative.
    EXPECT_EQ(RSHash("\xFF"), 0x3FFFu);
}
