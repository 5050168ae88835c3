/*
 * Tests the MPQPackage container and the name table written beside it. Archives are built with
 * writeArchive, reopened and read by name, or damaged at raw offsets to see what open and
 * read_file refuse. The raw edits rely on the file layout: a 36-byte header with masked bytes, the
 * file data, the hash table, and at the very end the block table with 32 bytes per block. The last
 * tests parse name tables from text and derive the names of the files that sit next to an archive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "archive/MPQPackage.h"
#include "archive/NameTable.h"
#include "larder_settings.h"

using namespace larder;

namespace fs = std::filesystem;

namespace {
// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller opens the file again. An existing file is replaced.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

TEST(ArchivePackage, FilesReadBackAsWritten) {
    TempDir dir("pkg");
    std::string path = dir.str() + "data.mpq";
    auto text = textBytes(5000, 1), noise = randomBytes(3000, 2), small = textBytes(64, 3);
    ASSERT_TRUE(writeArchive(path, {{"data/all.dbc", text}, {"ui/noise.png", noise}, {"ui/small.txt", small},
                                    {"Data/all.dbc", bytesOf("other case")}}));
    MPQPackage a;
    ASSERT_TRUE(a.open(path, false)) << a.lastError();
    EXPECT_EQ(a.getBlockCount(), 4u);
    // The hash is taken over the path just as it was passed to open.
    EXPECT_EQ(a.getPathHash(), RSHash(path));
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
        bool compressed;
    };
    auto other = bytesOf("other case");
    const Case cases[] = {
        {"data/all.dbc", &text, true},    // gains from compression
        {"ui/noise.png", &noise, false},  // does not get smaller: stored
        {"ui/small.txt", &small, false},  // 64 bytes or less: never compressed
        {"Data/all.dbc", &other, false},  // letter case makes a different file
    };
    for (const Case& c : cases) {
        const MpqBlock* b = a.get_block(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        // size is the length of the original bytes; storedSize is the length the block takes up in
        // the archive.
        EXPECT_EQ(b->size, c.bytes->size()) << c.name;
        // Compression was asked for with all four files. The flag tells whether it was really used
        // for this block.
        EXPECT_EQ((b->flags & MPQPackage::kFlagCompressed) != 0, c.compressed) << c.name;
        if (!c.compressed) {
            EXPECT_EQ(b->storedSize, b->size) << c.name;
        }
        eng::Data got;
        ASSERT_TRUE(a.read_file(c.name, &got)) << c.name;
        EXPECT_EQ(got, *c.bytes) << c.name;
        std::uint8_t md5[16];
        // The digest covers the original bytes, not the compressed ones, so it can be compared
        // without unpacking anything by hand.
        blockMd5(c.bytes->data(), static_cast<std::uint32_t>(c.bytes->size()), md5);
        EXPECT_EQ(std::memcmp(md5, b->md5, 16), 0) << c.name;
    }
    eng::Data none;
    EXPECT_FALSE(a.read_file("data/ALL.DBC", &none));
    EXPECT_FALSE(a.read_file("", &none));
    EXPECT_TRUE(none.empty());
}

TEST(ArchivePackage, PartialReadsStayInsideTheBlock) {
    TempDir dir("pkg");
    std::string path = dir.str() + "a.mpq";
    auto hundred = randomBytes(100, 7);
    // b.bin follows a.bin uncompressed, so a read that ran past the end of a.bin would bring in
    // foreign bytes and show up below.
    ASSERT_TRUE(writeArchive(path, {{"a.bin", hundred}, {"b.bin", randomBytes(50, 8)}}, false));
    MPQPackage a;
    ASSERT_TRUE(a.open(path, false));
    struct Case {
        // A max of 0 means up to the end of the file: offset 5 with max 0 gives 95 bytes.
        std::uint32_t offset, max;
        std::size_t from, to;  // expected bytes [from, to)
    };
    // A length that is too big is cut, so 90 with 20 gives the last 10 bytes. An offset at or past
    // the end is a failure and not an empty success; equal from and to mark those cases.
    const Case cases[] = {{5, 10, 5, 15}, {0, 0, 0, 100}, {5, 0, 5, 100}, {90, 20, 90, 100},
                          {0, 100, 0, 100}, {99, 1, 99, 100}, {100, 0, 0, 0}, {1000, 5, 0, 0}};
    for (const Case& c : cases) {
        eng::Data got;
        bool ok = a.read_file("a.bin", &got, c.offset, c.max);
        EXPECT_EQ(ok, c.to > c.from) << c.offset << "+" << c.max;
        EXPECT_EQ(got, std::vector<std::uint8_t>(hundred.begin() + static_cast<long>(c.from),
                                                 hundred.begin() + static_cast<long>(c.to)))
            << c.offset << "+" << c.max;
    }
}

TEST(ArchivePackage, CollidingNamesAreAllFoundAndRemovalHidesNoOther) {
    TempDir dir("pkg");
    std::string path = dir.str() + "a.mpq";
    // All three names start probing at the same entry, so they end up in a row in the order they
    // were added.
    auto names = collidingNames(3);
    ASSERT_TRUE(writeArchive(path, {{names[0], bytesOf("zero")}, {names[1], bytesOf("one")}, {names[2], bytesOf("two")}}));
    {
        MPQPackage a;
        ASSERT_TRUE(a.open(path, true));
        for (const auto& n : names) EXPECT_TRUE(a.has_file(n)) << n;
        int middle = a.find_hash_node(names[1]);
        EXPECT_EQ(a.find_hash_node(names[0]) + 1, middle);  // linear probing
        std::uint32_t removedBefore = a.getRemovedSize();
        // Read before the removal, because afterwards the name no longer leads to its block.
        std::uint32_t stored = a.get_block(names[1])->storedSize;
        ASSERT_TRUE(a.remove_file(names[1]));
        EXPECT_FALSE(a.has_file(names[1]));
        // Removed space is counted by what the block takes up in the archive, not by the original
        // length.
        EXPECT_EQ(a.getRemovedSize(), removedBefore + stored);
        // A second removal must fail and leave the counter alone, or the same bytes would be
        // counted twice.
        EXPECT_FALSE(a.remove_file(names[1]));  // once
        EXPECT_EQ(a.getRemovedSize(), removedBefore + stored);
        a.close(true);
    }
    MPQPackage a;
    ASSERT_TRUE(a.open(path, false));
    EXPECT_FALSE(a.has_file(names[1]));
    eng::Data got;
    // The probe for this name passes the entry of the removed one. It must go on there and stop
    // only at an entry that was never used, or this file would be lost.
    ASSERT_TRUE(a.read_file(names[2], &got));  // behind the removed one
    EXPECT_EQ(got, bytesOf("two"));
    ASSERT_TRUE(a.read_file(names[0], &got));
    EXPECT_EQ(got, bytesOf("zero"));
}

TEST(ArchivePackage, AppendingRefusesWhatCannotBeStored) {
    TempDir dir("pkg");
    MPQPackage a;
    std::uint8_t byte = 1;
    EXPECT_EQ(a.append_data(&byte, 1, false, false), -1);  // nothing open
    ASSERT_TRUE(a.create(dir.str() + "a.mpq"));
    // A null pointer and a length of zero are both refused with -1, and append_bytes reports the
    // same as false.
    EXPECT_EQ(a.append_data(nullptr, 10, false, false), -1);
    EXPECT_EQ(a.append_data(&byte, 0, false, false), -1);
    EXPECT_FALSE(a.append_bytes("empty", &byte, 0, false));
    EXPECT_TRUE(a.append_bytes("x", &byte, 1, false));
    EXPECT_FALSE(a.append_bytes("x", &byte, 1, false));  // already there
    EXPECT_FALSE(a.append_file(dir.str() + "missing", "m", true, false));
    // Of all the attempts only x was stored; the refused ones have left no block behind.
    EXPECT_EQ(a.getBlockCount(), 1u);
    EXPECT_TRUE(a.close(true));
}

TEST(ArchivePackage, FullHashTableRefusesTheNextFile) {
    TempDir dir("pkg");
    MPQPackage a;
    ASSERT_TRUE(a.create(dir.str() + "a.mpq"));
    std::uint8_t byte = 7;
    // Fill every entry directly; appending data for each would be slow.
    for (std::uint32_t i = 0; i < MPQPackage::kHashTableCount; ++i) a.hashNode(i) = {i, i + 1, 0};
    // Appending data without a name needs no hash entry, so this still works while the table is
    // full.
    ASSERT_GE(a.append_data(&byte, 1, false, false), 0);
    EXPECT_EQ(a.get_hash_node_new("one/more.png"), -1);
    // It is the missing entry that stops this call, since the same byte was stored without a name
    // just before.
    EXPECT_FALSE(a.append_bytes("one/more.png", &byte, 1, false));
    EXPECT_EQ(a.lastError(), "no free hash node found!");
    EXPECT_EQ(a.find_hash_node("absent"), -1);  // the probe ends after one round
    a.close(false);
}

TEST(ArchivePackage, DamagedArchivesAreRefusedWithAReason) {
    TempDir dir("pkg");
    std::string path = dir.str() + "good.mpq";
    ASSERT_TRUE(writeArchive(path, {{"a.txt", textBytes(4000, 1)}, {"b.txt", bytesOf("bee")}}));
    const auto good = readAll(path);
    const std::uint8_t k = larder::settings::kArchiveKeyByte;
    // Gives a copy of the good archive with one header word replaced. The bytes go in lowest
    // first, each XORed with the key as the file holds them, so the reader sees exactly v.
    auto header = [&](std::size_t at, std::uint32_t v) {
        auto b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) ^ k);
        return b;
    };
    // Does the same for a field of a block entry. The block table is not masked, so the bytes go
    // in as they are.
    auto blockField = [&](std::uint32_t block, std::size_t field, std::uint32_t v) {
        auto b = good;
        // Two blocks of 32 bytes end the file. Field 4 of block 1 therefore starts 28 bytes before
        // the end.
        std::size_t blockTable = good.size() - 2 * 32;
        for (int i = 0; i < 4; ++i) b[blockTable + block * 32 + field + i] = static_cast<std::uint8_t>(v >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The texts name what was spoilt. For example, header(20, 36) puts the hash table at offset
    // 36, where the file data starts, and blockField(0, 0, 4) puts a block inside the header.
    std::vector<Case> cases = {
        {"empty", {}},
        {"half a header", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
        {"cut in the hash table", std::vector<std::uint8_t>(good.begin(), good.begin() + 100000)},
        {"cut in the block table", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"wrong magic", header(0, 0x2E515050)},
        {"header size", header(4, 40)},
        {"data size bigger than the file", header(8, 0x7FFFFFFF)},
        {"removed more than stored", header(12, 0xFFFFFF)},
        {"hash table elsewhere", header(20, 36)},
        {"hash table count", header(28, 100)},
        {"block count beyond the file", header(32, 1000000)},
        {"block offset before the data", blockField(0, 0, 4)},
        {"block beyond the data", blockField(1, 4, 0x100000)},
    };
    for (const Case& c : cases) {
        std::string p = dir.str() + "bad.mpq";
        // The same file is overwritten for each case, so the reason can be checked for one fixed
        // name.
        writeAll(p, c.bytes);
        MPQPackage a;
        EXPECT_FALSE(a.open(p, false)) << c.what;
        EXPECT_FALSE(a.isOpen()) << c.what;
        EXPECT_NE(a.lastError().find("bad.mpq"), std::string::npos) << c.what << ": " << a.lastError();
        eng::Data got;
        // After a failed open the object can still be asked, and it has to refuse the read.
        EXPECT_FALSE(a.read_file("a.txt", &got)) << c.what;
    }
    MPQPackage missing;
    EXPECT_FALSE(missing.open(dir.str() + "none.mpq", false));
}

TEST(ArchivePackage, DamagedCompressedDataReadsAsEmpty) {
    TempDir dir("pkg");
    std::string path = dir.str() + "a.mpq";
    auto text = textBytes(8000, 4);
    ASSERT_TRUE(writeArchive(path, {{"a.txt", text}}));
    auto bytes = readAll(path);
    // With a single block the block table is just the last 32 bytes of the file.
    std::size_t blockTable = bytes.size() - 32;
    // Changes the original length kept at offset 8 of the block entry; the compressed data stays
    // intact.
    auto withSize = [&](std::uint32_t size) {
        auto b = bytes;
        for (int i = 0; i < 4; ++i) b[blockTable + 8 + i] = static_cast<std::uint8_t>(size >> (8 * i));
        return b;
    };
    auto corruptData = bytes;
    // These 40 bytes lie behind the 36-byte header, inside the compressed data.
    for (std::size_t i = 40; i < 80; ++i) corruptData[i] ^= 0x55;
    // The true length is 8000, so the three sizes are a huge one, one that is too small and one
    // that is slightly too big.
    const std::vector<std::uint8_t> cases[] = {corruptData, withSize(0xFFFFFFFFu), withSize(100), withSize(9000)};
    for (const auto& c : cases) {
        writeAll(path, c);
        MPQPackage a;
        // Opening looks at neither the compressed bytes nor the claimed length, so all four cases
        // pass here and the fault has to come out when the file is read.
        ASSERT_TRUE(a.open(path, false));
        eng::Data got;
        EXPECT_FALSE(a.read_file("a.txt", &got));
        EXPECT_TRUE(got.empty());
    }
}

// Files stored as they are carry no check of their own but the digest the
// block keeps: a whole read checks it; a part cannot and reads as stored.
TEST(ArchivePackage, DamagedStoredDataFailsItsDigestAndIsFoundByTheWholeCheck) {
    TempDir dir("pkg");
    std::string path = dir.str() + "a.mpq";
    auto picture = randomBytes(5000, 9);
    ASSERT_TRUE(writeArchive(path, {{"ui/goal.png", picture}, {"ui/other.png", randomBytes(300, 2)}}, false));
    {
        MPQPackage a;
        ASSERT_TRUE(a.open(path, false));
        EXPECT_EQ(a.firstDamagedBlock(), "");
    }
    auto bytes = readAll(path);
    // One flipped bit in the middle of the 5000 bytes, well behind the first 100, which are read
    // on their own below.
    bytes[MPQPackage::kHeaderSize + 2500] ^= 0x20;  // inside the first file
    writeAll(path, bytes);
    MPQPackage a;
    ASSERT_TRUE(a.open(path, false));
    eng::Data got;
    EXPECT_FALSE(a.read_file("ui/goal.png", &got));
    EXPECT_TRUE(got.empty());
    // A length that covers the whole file counts as a whole read, so the digest is checked here
    // too.
    EXPECT_FALSE(a.read_file("ui/goal.png", &got, 0, 5000));  // the whole file, asked by length
    ASSERT_TRUE(a.read_file("ui/goal.png", &got, 0, 100));
    EXPECT_EQ(got, eng::Data(picture.begin(), picture.begin() + 100));
    EXPECT_TRUE(a.read_file("ui/other.png", &got));
    // Blocks are numbered from 1 in this text, as in the name table, so this is the first file.
    EXPECT_NE(a.firstDamagedBlock().find("block 1 "), std::string::npos) << a.firstDamagedBlock();

    // A block that keeps no digest (appended without one) reads as stored.
    MPQPackage b;
    ASSERT_TRUE(b.create(dir.str() + "b.mpq"));
    const auto raw = randomBytes(200, 3);
    // append_data takes bare bytes and here leaves the block without a digest, unlike
    // append_bytes.
    int idx = b.append_data(raw.data(), 200, false, false);
    ASSERT_GE(idx, 0);
    EXPECT_FALSE(MPQPackage::hasDigest(b.block(static_cast<std::uint32_t>(idx))));
    EXPECT_TRUE(b.read_block(&b.block(static_cast<std::uint32_t>(idx)), &got));
    EXPECT_EQ(got, eng::Data(raw.begin(), raw.end()));
    // A block without a digest cannot be judged, so it is not reported as damaged.
    EXPECT_EQ(b.firstDamagedBlock(), "");
}

TEST(ArchivePackage, BackupHoldsTheTablesAtTheirPlaces) {
    TempDir dir("pkg");
    std::string path = dir.str() + "a.mpq";
    ASSERT_TRUE(writeArchive(path, {{"a.txt", textBytes(3000, 1)}, {"b.txt", bytesOf("bee")}}));
    MPQPackage a;
    EXPECT_FALSE(a.backup(dir.str() + "never.bak"));  // nothing opened yet
    ASSERT_TRUE(a.open(path, false));
    ASSERT_TRUE(a.backup(dir.str() + "a.bak"));
    auto original = readAll(path), backup = readAll(dir.str() + "a.bak");
    // Equal length matters because the tables must lie at the offsets the header gives. Only
    // header and tables are compared; the area between them is left out.
    ASSERT_EQ(backup.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 36, backup.begin()));
    // From this offset to the end of the file come the hash table and then the block table.
    std::size_t tables = a.getHashTableOffset();
    EXPECT_TRUE(std::equal(original.begin() + static_cast<long>(tables), original.end(),
                           backup.begin() + static_cast<long>(tables)));
    MPQPackage b;
    // The header and tables are enough for the backup to open and find names; no file content is
    // read from it here.
    ASSERT_TRUE(b.open(dir.str() + "a.bak", false));
    EXPECT_TRUE(b.has_file("a.txt"));
    EXPECT_TRUE(b.has_file("b.txt"));
}

TEST(ArchiveNameTable, WritesAndReadsOneNamePerBlock) {
    TempDir dir("pkg");
    std::string path = dir.str() + "data.mpq";
    ASSERT_TRUE(writeArchive(path, {{"data/all.dbc", bytesOf("t")}, {"ui/a b.png", bytesOf("p")}}));
    std::vector<std::string> names;
    ASSERT_TRUE(readNameTable(dir.str() + "data.name", &names));
    EXPECT_EQ(names, (std::vector<std::string>{"data/all.dbc", "ui/a b.png"}));
    std::ifstream in(dir.str() + "data.name");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("idx:0001,md5:", 0), 0u);
    // The prefix takes 13 characters and the digest 32 hex digits, so the name part starts at 45.
    EXPECT_EQ(first.substr(45), ",file: data/all.dbc");
}

TEST(ArchiveNameTable, MalformedLinesAreRefused) {
    const std::string md5(32, 'a');
    struct Case {
        std::string text;
        bool ok;
        // Names read before the bad line are kept, so the case with garbage in its second line
        // fails but still yields one.
        std::size_t names;
    };
    // The good cases allow a missing blank after "file:", a line end with a carriage return, an
    // empty text and an empty name. The bad ones include a short digest, a digit that is not hex
    // and an index too big for 32 bits.
    const Case cases[] = {
        {"idx:0001,md5:" + md5 + ",file: a\nidx:0002,md5:" + md5 + ",file:b\r\n", true, 2},
        {"", true, 0},
        {"idx:0001,md5:" + md5 + ",file: \n", true, 1},
        {"idx:0001,md5:abc,file: a\n", false, 0},
        {"idx:,md5:" + md5 + ",file: a\n", false, 0},
        {"idx:0001,md5:" + std::string(32, 'g') + ",file: a\n", false, 0},
        {"idx:0001,md5:" + md5 + "\n", false, 0},
        {"idx:0001,md5:" + md5 + ",file: a\ngarbage\n", false, 1},
        {"idx:99999999999999,md5:" + md5 + ",file: a\n", false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        std::string error;
        EXPECT_EQ(parseNameTable(c.text, &names, &error), c.ok) << c.text;
        EXPECT_EQ(names.size(), c.names) << c.text;
        if (!c.ok) {
            // The error begins with the line it belongs to.
            EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
        }
    }
}

TEST(ArchiveNameTable, SiblingFilesKeepToTheArchivesFolder) {
    // Only an extension in the last part of the path is replaced: the dot in v1.2 belongs to a
    // folder and stays, and in a.b.mpq just the last ending goes. A lone dot at the end counts as
    // an empty extension.
    const char* cases[][3] = {
        {"data.mpq", "data.name", "data.log"},
        {"/w/larder/data.mpq", "/w/larder/data.name", "/w/larder/data.log"},
        {"/w/v1.2/data", "/w/v1.2/data.name", "/w/v1.2/data.log"},
        {"/w/a.b.mpq", "/w/a.b.name", "/w/a.b.log"},
        {"patch.", "patch.name", "patch.log"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(getNameTableFileName(c[0]), c[1]);
        EXPECT_EQ(getLogFileName(c[0]), c[2]);
    }
}
