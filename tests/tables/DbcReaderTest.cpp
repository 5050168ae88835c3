/*
 * Feeds tables built byte by byte to the DBC reader and checks what it gives back. RawTable
 * produces the bytes, readDataFromBytes takes them, and the search overloads then reach cells by
 * position or whole rows by key. The rest covers the edges: positions out of range, repeated keys,
 * string offsets that lead nowhere, signatures, and headers that disagree with the size of the
 * data. A refused table must end up empty, with zero rows and null from the lookups tried.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "data/DBC.h"
#include "TableBytes.h"

using namespace larder;

namespace {
// Three rows of (key, name, speed): an integer, a string and a real column.
RawTable sampleTable() {
    RawTable t;
    t.columns = 3;
    t.rows = 3;
    t.types = {0, 1, 2};
    // The explicit length keeps the zero bytes inside the text. "first" and its terminator take 6
    // bytes, so the string cells below hold offset 0 or 6.
    t.strings = std::string("first\0second\0", 13);
    t.cells = {intCell(10), 0, realCell(0.5),  //
               intCell(-7), 6, realCell(2.25), //
               intCell(99), 0, realCell(-1.0)};
    return t;
}

// Drops the result of the read, so that tests can look at a refused table as well as a loaded one.
// Some callers pass a temporary vector, so their later checks rely on the table not pointing into
// the caller's buffer.
std::unique_ptr<DBC> load(const std::vector<std::uint8_t>& bytes) {
    auto t = std::make_unique<DBC>();
    t->readDataFromBytes(bytes.data(), bytes.size());
    return t;
}
}  // namespace

TEST(DbcReader, ReadsCellsByPositionAndByKey) {
    auto bytes = sampleTable().bytes();
    DBC t;
    ASSERT_TRUE(t.readDataFromBytes(bytes.data(), bytes.size())) << t.getLoadError();
    EXPECT_FALSE(t.isSigned());
    EXPECT_EQ(t.getRowCount(), 3);
    EXPECT_EQ(t.getColumnCount(), 3);
    // Two arguments are row and column positions, one argument is a key: row 1 is the row whose
    // key is -7.
    EXPECT_EQ(t.search(1, 0)->toInt(), -7);
    EXPECT_STREQ(t.search(1, 1)->toString(), "second");
    EXPECT_STREQ(t.search(0, 1)->toString(), "first");  // offset 0: the first string of the block
    EXPECT_DOUBLE_EQ(t.search(1, 2)->toDouble(), 2.25);
    const DBC::DBC_FIELD* row = t.search(99);
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(row[2].toDouble(), -1.0);  // a row is an array of cells
    EXPECT_EQ(t.search(-7), t.search(1, 0));
    EXPECT_EQ(t.search(11), nullptr);
    EXPECT_STREQ(t.getString(0, 1), "first");
    EXPECT_EQ(t.getString(0, 2), nullptr);  // not a string column
}

TEST(DbcReader, OutOfRangePositionsYieldNull) {
    auto bytes = sampleTable().bytes();
    auto t = load(bytes);
    // With 3 rows and 3 columns, 3 is the first position past the end. The last case is the
    // smallest int, written as a difference because 2147483648 does not fit an int before the
    // minus is applied.
    const int cases[][2] = {{3, 0}, {0, 3}, {-1, 0}, {0, -1}, {1000000, 1}, {-2147483647 - 1, 0}};
    for (auto& c : cases) EXPECT_EQ(t->search(c[0], c[1]), nullptr) << c[0] << "," << c[1];
    // The last valid cell, so a reader that answers null to everything does not pass.
    EXPECT_NE(t->search(2, 2), nullptr);
}

TEST(DbcReader, LaterRowWithTheSameKeyWinsButBothStayReachable) {
    RawTable raw;
    raw.columns = 2;
    raw.rows = 2;
    raw.types = {0, 0};
    raw.cells = {intCell(5), intCell(100), intCell(5), intCell(200)};
    auto t = load(raw.bytes());
    ASSERT_NE(t->search(5), nullptr);
    EXPECT_EQ(t->search(5)[1].toInt(), 200);
    EXPECT_EQ(t->search(0, 1)->toInt(), 100);
    EXPECT_EQ(t->search(1, 1)->toInt(), 200);
}

TEST(DbcReader, KeysAndValuesUseTheLowFourBytesButKeep64Bits) {
    RawTable raw;
    raw.columns = 1;  // odd: the cells sit 4 bytes off an 8-byte boundary in the file
    raw.rows = 2;
    raw.types = {0};
    // The low 32 bits of 0x100000003 are 3, so toInt and the key lookup see 3 while toInt64 sees
    // the whole number. The cells start at byte 20: 16 of header and 4 for the one column type.
    raw.cells = {intCell(0x100000003LL), intCell(-5000000000LL)};
    auto t = load(raw.bytes());
    ASSERT_TRUE(t->isLoaded());
    EXPECT_EQ(t->search(0, 0)->toInt(), 3);
    EXPECT_EQ(t->search(0, 0)->toInt64(), 0x100000003LL);
    EXPECT_EQ(t->search(1, 0)->toInt64(), -5000000000LL);
    EXPECT_NE(t->search(3), nullptr);
}

TEST(DbcReader, BadStringOffsetsReadAsEmptyText) {
    RawTable raw;
    raw.columns = 2;
    raw.rows = 3;
    raw.types = {0, 1};
    raw.strings = std::string("ok\0tail", 7);  // "tail" has no terminator
    // Offset 3 is the start of "tail", which runs to the end of the block without a zero byte;
    // 0xFFFFFFF0 lies far beyond the 7 bytes.
    raw.cells = {intCell(1), 0, intCell(2), 3, intCell(3), 0xFFFFFFF0u};
    auto t = load(raw.bytes());
    ASSERT_TRUE(t->isLoaded());
    EXPECT_STREQ(t->search(0, 1)->toString(), "ok");
    EXPECT_STREQ(t->search(1, 1)->toString(), "");
    EXPECT_STREQ(t->search(2, 1)->toString(), "");
}

TEST(DbcReader, SignedTables) {
    RawTable raw = sampleTable();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool loads;
    };
    auto good = raw.signedBytes();
    auto flipped = good;
    flipped[20] ^= 1;  // a changed cell
    auto truncated = good;
    truncated.pop_back();
    std::vector<Case> cases = {
        {"signed with the key", good, true},
        {"digest in capital letters", raw.signedBytes(larder::settings::kTableSignKey, true), false},
        {"signed with another key", raw.signedBytes("another-key-19chars"), false},
        {"a byte changed after signing", flipped, false},
        {"digest cut short", truncated, false},
    };
    // Loading is all or nothing: a signature that does not match leaves no rows, no keys, the
    // signed flag off and a reason in getLoadError.
    for (const Case& c : cases) {
        auto t = load(c.bytes);
        EXPECT_EQ(t->isLoaded(), c.loads) << c.what;
        EXPECT_EQ(t->isSigned(), c.loads) << c.what;
        EXPECT_EQ(t->getRowCount(), c.loads ? 3 : 0) << c.what;
        EXPECT_EQ(t->search(10) != nullptr, c.loads) << c.what;
        if (!c.loads) {
            EXPECT_STRNE(t->getLoadError(), "") << c.what;
        }
    }
}

TEST(DbcReader, PlainTableWithADigestAppendedStillLoads) {
    auto bytes = sampleTable().bytes();
    std::string digest(32, 'a');
    // The magic decides whether a digest is expected, not the length: under the plain magic the 32
    // extra bytes are ignored.
    bytes.insert(bytes.end(), digest.begin(), digest.end());
    auto t = load(bytes);
    EXPECT_TRUE(t->isLoaded());
    EXPECT_FALSE(t->isSigned());
    EXPECT_STREQ(t->search(-7)[1].toString(), "second");
}

TEST(DbcReader, InconsistentFilesStayEmpty) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    RawTable base = sampleTable();
    // Each edit works on a fresh copy of the sample, so the edits do not add up. Changing only
    // rows or columns leaves the types and cells as they were, which makes the header disagree
    // with the data.
    auto withHeader = [&](auto edit) {
        RawTable t = base;
        edit(t);
        return t.bytes();
    };
    // 113 bytes in all: 16 of header, 12 of column types, 72 of cells and 13 of strings. A cut at
    // 40 thus falls inside the second cell, and a string size of 14 asks for one byte too many.
    auto full = base.bytes();
    std::vector<Case> cases = {
        {"empty file", {}},
        {"shorter than the header", std::vector<std::uint8_t>(full.begin(), full.begin() + 15)},
        {"header only", std::vector<std::uint8_t>(full.begin(), full.begin() + 16)},
        {"cut inside the cells", std::vector<std::uint8_t>(full.begin(), full.begin() + 40)},
        {"cut inside the strings", std::vector<std::uint8_t>(full.begin(), full.end() - 3)},
        {"wrong magic", withHeader([](RawTable& r) { r.magic = 0xDDBBCC02u; })},
        {"more rows than the file", withHeader([](RawTable& r) { r.rows = 4; })},
        {"huge row count", withHeader([](RawTable& r) { r.rows = 0x7FFFFFFF; })},
        {"huge column count", withHeader([](RawTable& r) { r.columns = 0x7FFFFFFF; })},
        {"negative rows", withHeader([](RawTable& r) { r.rows = -1; })},
        {"negative columns", withHeader([](RawTable& r) { r.columns = -3; })},
        {"more string bytes than the file", withHeader([](RawTable& r) { r.stringSizeOverride = 14; })},
        {"string size near 4 GiB", withHeader([](RawTable& r) { r.stringSizeOverride = 0xFFFFFFF0u; })},
        {"rows without columns", withHeader([](RawTable& r) {
             // Types and cells go too, so the zero column count is all that is left to refuse.
             r.columns = 0;
             r.types.clear();
             r.cells.clear();
         })},
        // Its key cells would be string offsets: no key would ever be found.
        {"a string key column", withHeader([](RawTable& r) { r.types = {1, 1, 2}; })},
    };
    for (const Case& c : cases) {
        auto t = load(c.bytes);
        EXPECT_FALSE(t->isLoaded()) << c.what;
        EXPECT_EQ(t->getRowCount(), 0) << c.what;
        EXPECT_EQ(t->getColumnCount(), 0) << c.what;
        EXPECT_EQ(t->search(0, 0), nullptr) << c.what;
        EXPECT_EQ(t->search(10), nullptr) << c.what;
    }
}

TEST(DbcReader, NullOrEmptyNameLeavesTheTableEmpty) {
    DBC a(nullptr), b(""), c("no-such-table.dbc");
    for (DBC* t : {&a, &b, &c}) {
        EXPECT_EQ(t->getRowCount(), 0);
        EXPECT_EQ(t->search(0), nullptr);
    }
}

TEST(DbcReader, ReadDataAdvancesWithinTheLoadedBytesOnly) {
    auto bytes = sampleTable().bytes();
    auto t = load(bytes);
    // Loading consumed the whole file: nothing more can be read past its end.
    EXPECT_EQ(t->readData(1), nullptr);
    // A read of zero bytes at the end succeeds; null is for a read that does not fit.
    EXPECT_NE(t->readData(0), nullptr);
}
