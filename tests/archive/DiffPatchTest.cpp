/*
 * Runs the differ and the patcher on small archives in a temporary folder and compares the outcome
 * with the lists the archives were written from. A round goes from writeArchive() through
 * diffArchives(), which reads two archives and writes a patch, to patchArchive(), which changes
 * the old archive in place. A successful patch is judged by the files the archive holds, a refused
 * or failed one by its raw bytes, which have to equal a copy taken before. The last test does the
 * same work through the two job classes, whose results may be read only after the worker has
 * finished.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "archive/MPQDiffer.h"
#include "archive/MPQPatcher.h"
#include "archive/AsyncJob.h"
#include "archive/MPQPackage.h"
#include "archive/NameTable.h"

using namespace larder;

namespace {
using List = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// Returns the raw bytes, zero bytes included, so two archives can be compared as strings. A file
// that cannot be opened gives an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of `want` reads back from the archive, and nothing else is in it.
void expectHolds(const std::string& path, const List& want) {
    MPQPackage a;
    ASSERT_TRUE(a.open(path, false)) << a.lastError();
    int inUse = 0;
    // The whole hash table is walked, since entries lie at positions given by their names and not
    // in a row from the start.
    for (std::uint32_t i = 0; i < MPQPackage::kHashTableCount; ++i)
        if (a.hashNode(i).inUse() && a.get_block_of(a.hashNode(i))) ++inUse;
    // The count catches what the reads below cannot: with nine files wanted, a deleted file that
    // was still reachable would make it ten.
    EXPECT_EQ(inUse, static_cast<int>(want.size()));
    for (const auto& [name, bytes] : want) {
        eng::Data got;
        EXPECT_TRUE(a.read_file(name, &got)) << name;
        EXPECT_EQ(got, bytes) << name;
    }
}
}  // namespace

class DiffPatch : public ::testing::Test {
protected:
    DiffPatch() : dir("diff") {}
public:
    // Public, unlike the folder itself, because the lambdas in the overwrite test call it through
    // a plain DiffPatch reference.
    std::string p(const std::string& name) const { return dir.str() + name; }

protected:
    TempDir dir;
};

TEST_F(DiffPatch, PatchingTheOldArchiveGivesTheNewOnesFiles) {
    auto same = collidingNames(3, "ui/same");
    auto moved = collidingNames(2, "ui/moved");
    List oldFiles = {
        {"data/all.dbc", textBytes(3000, 1)},
        {"data/gone.dbc", textBytes(500, 2)},
        {"ui/keep.png", randomBytes(2000, 3)},
        {"ui/change.png", randomBytes(1000, 4)},
        {same[0], bytesOf("same zero")},
        {same[1], bytesOf("same one")},
        {same[2], bytesOf("same two")},
        // Inserted in one order here and the other in the new archive, so the
        // two archives hold them at swapped positions.
        {moved[0], bytesOf("moved zero")},
        {moved[1], bytesOf("moved one, old")},
    };
    // Against the old list this adds ui/new.png and audio/new.ogg, modifies data/all.dbc,
    // ui/change.png, same[2] and moved[1], and drops data/gone.dbc and same[1]: 2, 4 and 2.
    // Dropping the middle one of the three related names checks that the third is still found
    // after it.
    List newFiles = {
        {moved[1], bytesOf("moved one, new")},
        {moved[0], bytesOf("moved zero")},
        {"data/all.dbc", textBytes(3100, 1)},
        {"ui/keep.png", randomBytes(2000, 3)},
        {"ui/change.png", randomBytes(1000, 5)},
        {"ui/new.png", randomBytes(700, 6)},
        {same[0], bytesOf("same zero")},
        {same[2], bytesOf("same two, changed")},
        {"audio/new.ogg", textBytes(9000, 7)},
    };
    ASSERT_TRUE(writeArchive(p("old.mpq"), oldFiles));
    ASSERT_TRUE(writeArchive(p("new.mpq"), newFiles));
    auto oldBytes = readText(p("old.mpq"));

    ArchiveToolResult d = diffArchives(p("old.mpq"), p("new.mpq"), p("patch.mpq"));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.added, 2);
    EXPECT_EQ(d.modified, 4);
    EXPECT_EQ(d.deleted, 2);
    EXPECT_EQ(readText(p("old.mpq")), oldBytes);  // the differ only reads
    std::string diffLog = readText(p("patch.log"));
    EXPECT_NE(diffLog.find("add md5:"), std::string::npos);
    EXPECT_NE(diffLog.find(",file: ui/new.png\n"), std::string::npos);
    EXPECT_NE(diffLog.find("del md5:"), std::string::npos);
    EXPECT_NE(diffLog.find(",file: data/gone.dbc\n"), std::string::npos);
    EXPECT_NE(diffLog.find("added:2,modified:4,deleted:2\n"), std::string::npos);
    std::vector<std::string> patchNames;
    ASSERT_TRUE(readNameTable(p("patch.name"), &patchNames));
    // The patch carries data for the 2 added and 4 modified files; the 2 deleted ones have no name
    // in this table.
    EXPECT_EQ(patchNames.size(), 6u);

    ArchiveToolResult r = patchArchive(p("old.mpq"), p("patch.mpq"), p("old.bak"), true);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.modified, 4);
    EXPECT_EQ(r.deleted, 2);
    // Compared by content and not byte for byte with new.mpq, because the patched archive still
    // contains the replaced data.
    expectHolds(p("old.mpq"), newFiles);

    std::string log = readText(p("old.log"));
    EXPECT_NE(log.find("mod md5:"), std::string::npos);
    EXPECT_NE(log.find(",file: audio/new.ogg\n"), std::string::npos);
    EXPECT_NE(log.find("added:2,modified:4,deleted:2\n"), std::string::npos);
    // The rewritten name table names the new blocks.
    std::vector<std::string> names;
    ASSERT_TRUE(readNameTable(p("old.name"), &names));
    MPQPackage a;
    ASSERT_TRUE(a.open(p("old.mpq"), false));
    ASSERT_EQ(names.size(), a.getBlockCount());
    // Names are stored by block index, so the lookup goes from the name to its hash node, from
    // there to the block index, and back to a name.
    EXPECT_EQ(names[a.hashNode(static_cast<std::uint32_t>(a.find_hash_node("ui/new.png"))).blockIndex], "ui/new.png");
    // Replaced and deleted data stays behind as removed space.
    EXPECT_GT(a.getRemovedSize(), 0u);

    // The same patch again finds everything in place.
    a.close(false);
    ArchiveToolResult twice = patchArchive(p("old.mpq"), p("patch.mpq"), p("old.bak"), true);
    ASSERT_TRUE(twice.ok) << twice.error;
    // Deletions count here too: a file that has already gone must not be counted as deleted a
    // second time.
    EXPECT_EQ(twice.changes(), 0);
    EXPECT_NE(readText(p("old.log")).find("ignored md5:"), std::string::npos);
    expectHolds(p("old.mpq"), newFiles);

    // A second round changes nothing more.
    ArchiveToolResult again = diffArchives(p("old.mpq"), p("new.mpq"), p("patch2.mpq"));
    ASSERT_TRUE(again.ok) << again.error;
    // The two archives differ as files on disk, yet the diff finds nothing, since it compares what
    // they hold and not how it is laid out.
    EXPECT_EQ(again.changes(), 0);
}

// The same path may serve as both inputs; what is refused elsewhere is an output that is also an
// input.
TEST_F(DiffPatch, AnArchiveAgainstItselfGivesAnEmptyPatch) {
    ASSERT_TRUE(writeArchive(p("a.mpq"), {{"a", textBytes(1000, 1)}, {"b", randomBytes(100, 2)}}));
    ArchiveToolResult d = diffArchives(p("a.mpq"), p("a.mpq"), p("p.mpq"));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.changes(), 0);
    // The complete log, not a part of it: with nothing changed only the summary line is written.
    EXPECT_EQ(readText(p("p.log")), "added:0,modified:0,deleted:0\n");
    MPQPackage patch;
    ASSERT_TRUE(patch.open(p("p.mpq"), false));
    // An empty patch is still an archive that opens, so the patcher needs no special case for a
    // missing file.
    EXPECT_EQ(patch.getBlockCount(), 0u);
}

TEST_F(DiffPatch, BadInputIsRefusedAndLeavesTheArchiveAlone) {
    ASSERT_TRUE(writeArchive(p("a.mpq"), {{"a", textBytes(1000, 1)}}));
    ASSERT_TRUE(writeArchive(p("b.mpq"), {{"a", textBytes(1000, 2)}}));
    ASSERT_TRUE(diffArchives(p("a.mpq"), p("b.mpq"), p("p.mpq")).ok);
    const std::string before = readText(p("a.mpq"));
    {
        // The stream is a temporary that is flushed and closed at the end of the statement, so the
        // patcher reads the complete file.
        std::ofstream(p("junk.mpq"), std::ios::binary) << std::string(1000, 'j');
    }
    ArchiveToolResult r = patchArchive(p("a.mpq"), p("junk.mpq"), p("a.bak"), true);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("junk.mpq"), std::string::npos) << r.error;
    // The log is written for a refused patch as well, so the reason can be found there and not
    // only in the returned error.
    EXPECT_NE(readText(p("a.log")).find("open mpq file failed.mpq:"), std::string::npos);
    EXPECT_EQ(readText(p("a.mpq")), before);

    // A damaged name table beside the patch.
    {
        // Replaces the table that the diff wrote. The patch archive itself stays intact, so the
        // refusal below can only come from its names.
        std::ofstream(p("p.name")) << "not a name table\n";
    }
    r = patchArchive(p("a.mpq"), p("p.mpq"), p("a.bak"), true);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("p.name"), std::string::npos) << r.error;
    EXPECT_EQ(readText(p("a.mpq")), before);

    EXPECT_FALSE(diffArchives(p("a.mpq"), p("missing.mpq"), p("q.mpq")).ok);
    EXPECT_FALSE(patchArchive(p("a.mpq"), p("missing.mpq"), p("a.bak"), false).ok);
    EXPECT_EQ(readText(p("a.mpq")), before);
}

namespace {
// Flips a byte in the middle of the stored data of the file the patcher
// meets last (the highest hash position in use), or first.
void damageBlock(const std::string& path, bool last) {
    // Both stay 0 if the archive holds no file, and the assertion on the stored size then stops
    // the damage from hitting the header.
    std::uint32_t offset = 0, stored = 0;
    {
        MPQPackage a;
        ASSERT_TRUE(a.open(path, false));
        // Follows the table in position order. Without the early break the values of the last node
        // in use are the ones that remain.
        for (std::uint32_t i = 0; i < MPQPackage::kHashTableCount; ++i) {
            const MpqHashNode& n = a.hashNode(i);
            if (!n.inUse()) continue;
            offset = a.get_block_of(n)->offset;
            stored = a.get_block_of(n)->storedSize;
            if (!last) break;
        }
    }
    ASSERT_GT(stored, 0u);
    std::string bytes = readText(path);
    // One bit changes and no length does, so the tables still describe the block correctly and
    // only its content is wrong. With offset 100 and 400 stored bytes, byte 300 is hit.
    bytes[offset + stored / 2] ^= 0x01;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// File i has 400 + i bytes and its own seed, so sizes run from 400 to 415. The names do not depend
// on the seed: lists made from 1 and from 100 hold the same sixteen names with different contents,
// and a diff between them modifies all sixteen.
List sixteen(unsigned seed) {
    List files;
    for (int i = 0; i < 16; ++i) files.push_back({"ui/file" + std::to_string(i) + ".png", randomBytes(400 + i, seed + i)});
    return files;
}
}  // namespace

// A patch damaged anywhere, found early or late, stored or compressed,
// changes nothing: the archive stays the old one, byte for byte.
TEST_F(DiffPatch, APatchWithADamagedBlockChangesNothing) {
    for (bool compress : {false, true}) {
        for (bool last : {false, true}) {
            const std::string what = std::string(compress ? "compressed" : "stored") + (last ? ", last" : ", first");
            List oldFiles = sixteen(1), newFiles = sixteen(100);
            // Noise would not shrink, so for the compressed rounds it is replaced by text. The old
            // size, 400 to 415, becomes the seed, which keeps the sixteen texts apart.
            for (auto& [name, bytes] : newFiles)
                if (compress) bytes = textBytes(3000, static_cast<unsigned>(bytes.size()));
            ASSERT_TRUE(writeArchive(p("a.mpq"), oldFiles, compress));
            ASSERT_TRUE(writeArchive(p("b.mpq"), newFiles, compress));
            ASSERT_TRUE(diffArchives(p("a.mpq"), p("b.mpq"), p("p.mpq")).ok);
            // Done after the diff, so the patch was written intact and its damage is met by the
            // patcher alone.
            damageBlock(p("p.mpq"), last);
            const std::string before = readText(p("a.mpq"));
            ArchiveToolResult r = patchArchive(p("a.mpq"), p("p.mpq"), p("a.bak"), true);
            EXPECT_FALSE(r.ok) << what;
            // The counts have to be 0 even when the damaged block is the last one and fifteen
            // intact blocks come before it.
            EXPECT_EQ(r.changes(), 0) << what << ": " << r.error;
            EXPECT_NE(r.error.find("p.mpq"), std::string::npos) << what << ": " << r.error;
            EXPECT_EQ(readText(p("a.mpq")), before) << what;
            expectHolds(p("a.mpq"), oldFiles);
        }
    }
}

// A write that fails half way (here the file size limit, as a full disk
// would) puts the archive back from the backup.
TEST_F(DiffPatch, APatchThatCannotBeWrittenWholeLeavesTheOldArchive) {
    List oldFiles = sixteen(1), newFiles = sixteen(100);
    ASSERT_TRUE(writeArchive(p("a.mpq"), oldFiles, false));
    ASSERT_TRUE(writeArchive(p("b.mpq"), newFiles, false));
    ASSERT_TRUE(diffArchives(p("a.mpq"), p("b.mpq"), p("p.mpq")).ok);
    // Taken before the attempt, because the archive must come back to exactly these bytes and not
    // merely to the same files.
    const std::string before = readText(p("a.mpq"));
    // Room for a few of the sixteen new files, not for all of them.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the patcher can handle.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The new files add up to 16 * 400 + 120 = 6520 bytes, stored uncompressed, so 2000 bytes of
    // room give out after a few of them. Only the soft limit is lowered, which allows it to be
    // raised again afterwards.
    small.rlim_cur = before.size() + 2000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ArchiveToolResult r = patchArchive(p("a.mpq"), p("p.mpq"), p("a.bak"), false);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The limit and the signal handling belong to the whole process, so both are put back before
    // the checks, which write nothing under the limit.
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(r.ok);
    // The error has to say that the old archive was put back, so that a caller can tell this from
    // a half-written one.
    EXPECT_NE(r.error.find("as it was"), std::string::npos) << r.error;
    EXPECT_EQ(readText(p("a.mpq")), before);
    expectHolds(p("a.mpq"), oldFiles);
    // With room the same patch goes in whole.
    ArchiveToolResult again = patchArchive(p("a.mpq"), p("p.mpq"), p("a.bak"), false);
    ASSERT_TRUE(again.ok) << again.error;
    // The failed attempt must leave nothing behind that blocks a second one: archive, patch and
    // backup path are the same as before.
    expectHolds(p("a.mpq"), newFiles);
}

// The differ reads every block against its digest: a damaged new archive
// gives no patch, and an old copy damaged under an unchanged digest is
// mended by the patch.
TEST_F(DiffPatch, TheDifferChecksEveryBlockAndMendsADamagedOldCopy) {
    List files = sixteen(1);
    ASSERT_TRUE(writeArchive(p("good.mpq"), files, false));
    std::filesystem::copy_file(p("good.mpq"), p("bad.mpq"));
    // The name table lies in a file of its own beside the archive and has to be copied along with
    // it.
    std::filesystem::copy_file(p("good.name"), p("bad.name"));
    damageBlock(p("bad.mpq"), true);

    // Here the damaged copy is the new archive, the one whose data would go into the patch.
    ArchiveToolResult refused = diffArchives(p("good.mpq"), p("bad.mpq"), p("p.mpq"));
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("digest"), std::string::npos) << refused.error;
    // A refused diff leaves no patch file, so nothing can be applied by mistake.
    EXPECT_FALSE(std::filesystem::exists(p("p.mpq")));

    ArchiveToolResult mend = diffArchives(p("bad.mpq"), p("good.mpq"), p("q.mpq"));
    ASSERT_TRUE(mend.ok) << mend.error;
    // Both archives record the same digest for this file, so comparing digests alone would give 0
    // changes. The 1 shows that the old block was really read.
    EXPECT_EQ(mend.modified, 1);
    ArchiveToolResult patched = patchArchive(p("bad.mpq"), p("q.mpq"), p("bad.bak"), true);
    ASSERT_TRUE(patched.ok) << patched.error;
    EXPECT_EQ(patched.modified, 1);
    expectHolds(p("bad.mpq"), files);
    MPQPackage a;
    ASSERT_TRUE(a.open(p("bad.mpq"), false));
    // An empty answer means that no block failed its check; the mended file has to pass along with
    // the other fifteen.
    EXPECT_EQ(a.firstDamagedBlock(), "");
}

TEST_F(DiffPatch, OutputsNeverOverwriteInputs) {
    ASSERT_TRUE(writeArchive(p("a.mpq"), {{"a", textBytes(1000, 1)}}));
    ASSERT_TRUE(writeArchive(p("b.mpq"), {{"a", textBytes(1000, 2)}}));
    ASSERT_TRUE(diffArchives(p("a.mpq"), p("b.mpq"), p("p.mpq")).ok);
    // All three files are kept, since each case below names at least one of them as both input and
    // output.
    const std::string a = readText(p("a.mpq")), b = readText(p("b.mpq")), patch = readText(p("p.mpq"));
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas may capture nothing and are handed the fixture
        // instead.
        ArchiveToolResult (*run)(const DiffPatch&);
    };
    // The second case spells the path as "./b.mpq", so comparing the two strings would not notice
    // that it is the same file.
    const Case cases[] = {
        {"diff into the old archive", [](const DiffPatch& t) { return diffArchives(t.p("a.mpq"), t.p("b.mpq"), t.p("a.mpq")); }},
        {"diff into the new archive", [](const DiffPatch& t) { return diffArchives(t.p("a.mpq"), t.p("b.mpq"), t.p("./b.mpq")); }},
        {"backup over the archive", [](const DiffPatch& t) { return patchArchive(t.p("a.mpq"), t.p("p.mpq"), t.p("a.mpq"), true); }},
        {"backup over the patch", [](const DiffPatch& t) { return patchArchive(t.p("a.mpq"), t.p("p.mpq"), t.p("p.mpq"), true); }},
        {"archive is the patch", [](const DiffPatch& t) { return patchArchive(t.p("p.mpq"), t.p("p.mpq"), t.p("x.bak"), false); }},
    };
    for (const Case& c : cases) {
        ArchiveToolResult r = c.run(*this);
        EXPECT_FALSE(r.ok) << c.what;
        // The word in the error separates this refusal from any other failure, such as an archive
        // that does not open.
        EXPECT_NE(r.error.find("overwrite"), std::string::npos) << c.what << ": " << r.error;
        // All three are compared after each case and not once at the end, so a failure names the
        // case that did the harm.
        EXPECT_EQ(readText(p("a.mpq")), a) << c.what;
        EXPECT_EQ(readText(p("b.mpq")), b) << c.what;
        EXPECT_EQ(readText(p("p.mpq")), patch) << c.what;
    }
}

TEST_F(DiffPatch, JobsRunOnTheWorkerAndReportThroughTheirOwner) {
    ASSERT_TRUE(writeArchive(p("a.mpq"), {{"a", textBytes(1000, 1)}}));
    ASSERT_TRUE(writeArchive(p("b.mpq"), {{"a", textBytes(1000, 1)}, {"b", bytesOf("bee")}}));
    MPQDiffer differ;
    EXPECT_TRUE(differ.isIdle());
    EXPECT_FALSE(differ.compare("", p("b.mpq"), p("p.mpq")));  // refused: would never end
    EXPECT_TRUE(differ.isIdle());
    ASSERT_TRUE(differ.compare(p("a.mpq"), p("b.mpq"), p("p.mpq")));
    // The results are ready only after this wait, and the patch below needs the finished p.mpq.
    waitForAsyncJobs();
    EXPECT_TRUE(differ.isIdle());
    EXPECT_TRUE(differ.succeeded());
    // The result is the number of changes: "a" is the same in both archives and "b" is added,
    // which makes 1.
    EXPECT_EQ(differ.getResult(), 1);
    EXPECT_EQ(differ.getDone(), differ.getTotal());
    EXPECT_EQ(differ.getTotal(), 20479);

    MPQPatcher patcher;
    // An empty backup path is refused before a job starts, and the same object takes the full call
    // on the next line.
    EXPECT_FALSE(patcher.patch(p("a.mpq"), p("p.mpq"), "", true));
    ASSERT_TRUE(patcher.patch(p("a.mpq"), p("p.mpq"), p("a.bak"), true));
    waitForAsyncJobs();
    EXPECT_TRUE(patcher.succeeded());
    // The one added file matches what the differ counted, and the check of the contents confirms
    // that "a" was kept.
    EXPECT_EQ(patcher.lastResult().added, 1);
    expectHolds(p("a.mpq"), {{"a", textBytes(1000, 1)}, {"b", bytesOf("bee")}});
}
