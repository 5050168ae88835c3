/*
 * Applies a patch archive to another archive in place, either directly or as a background job that
 * reports its progress. The run first checks paths, name tables and the whole patch, then backs up
 * the tables, and only then walks the patch's hash entries to replace, add or delete files.
 * Changes to the tables stay in memory until the closing write, and an error after the backup
 * leads to a rollback from it. The job object publishes its outcome through its owner, whose idle
 * flag admits one run at a time.
 */
#include "archive/MPQPatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "archive/ArchiveToolSupport.h"
#include "archive/AsyncJob.h"
#include "archive/MPQPackage.h"
#include "archive/MpqHash.h"
#include "archive/NameTable.h"
#include "util/Md5.h"

namespace larder {

using namespace archive_tools;

namespace {

// Copies the bytes from begin up to, but not including, end to the same positions in the other
// file, in pieces of at most 65536. A range of 150000 bytes takes reads of 65536, 65536 and 18928
// when none falls short. An empty range succeeds without any I/O.
bool copyRange(int from, int to, std::uint64_t begin, std::uint64_t end) {
    std::vector<std::uint8_t> buffer(1 << 16);
    for (std::uint64_t at = begin; at < end;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at));
        const ssize_t got = ::pread(from, buffer.data(), n, static_cast<off_t>(at));
        // Zero means the source ended before the range did, which counts as a failure just like a
        // read error.
        if (got <= 0) return false;
        // pwrite may take fewer bytes than asked, so the rest is offered again from where it
        // stopped.
        for (ssize_t w = 0; w < got;) {
            const ssize_t k = ::pwrite(to, buffer.data() + w, static_cast<std::size_t>(got - w), static_cast<off_t>(at + w));
            if (k <= 0) return false;
            w += k;
        }
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}

}  // namespace

// The backup holds the header and the tables at their own positions; the
// data before the tables was never written over (new data goes behind it).
bool restoreFromBackup(const std::string& archivePath, const std::string& backupPath, std::uint32_t tablesAt,
                       long size, std::string* why) {
    // Opened without O_TRUNC, because the file data between header and tables exists only in the
    // archive itself.
    const int from = ::open(backupPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int to = ::open(archivePath.c_str(), O_WRONLY | O_CLOEXEC);
    // The chain stops at the first failure, so both sizes are checked before anything is written.
    // With tablesAt 1036 and size 246848, bytes 0 to 35 and 1036 to 246847 are copied back and 36
    // to 1035 stay untouched. Truncating then drops whatever was appended past the old end.
    bool ok = from >= 0 && to >= 0 && size >= static_cast<long>(tablesAt) &&
              eng::FileUtils::getFileSize(backupPath) >= size && copyRange(from, to, 0, MPQPackage::kHeaderSize) &&
              copyRange(from, to, tablesAt, static_cast<std::uint64_t>(size)) && ::ftruncate(to, size) == 0 &&
              ::fsync(to) == 0;
    if (!ok && why != nullptr) *why = std::strerror(errno);
    if (from >= 0) ::close(from);
    if (to >= 0) ::close(to);
    return ok;
}

ArchiveToolResult patchArchive(const std::string& archivePath, const std::string& patchPath,
                               const std::string& backupPath, bool withLog, CProgressData* progress) {
    ArchiveToolResult r;
    std::string overlap =
        clash({backupPath, getLogFileName(archivePath), getNameTableFileName(archivePath)},
              {archivePath, patchPath, getNameTableFileName(patchPath)});
    // Archive and patch stand in the same list above, so this pair gets a check of its own.
    if (overlap.empty() && samePath(archivePath, patchPath)) overlap = patchPath;
    if (!overlap.empty()) {
        r.error = overlap + ": the patch would overwrite the archive, the patch or its name table";
        return r;
    }
    std::vector<std::string> names, patchNames;
    std::string why;
    // The archive's names serve only the log and its name table, but the patch's names are needed
    // either way: they help to place new entries.
    if ((withLog && !loadNames(archivePath, &names, &why)) || !loadNames(patchPath, &patchNames, &why)) {
        r.error = "bad name table: " + why;
        return r;
    }
    Log log(withLog ? getLogFileName(archivePath) : std::string());
    MPQPackage arc, patch;
    if (!arc.open(archivePath, true) || !patch.open(patchPath, false)) {
        log.write("open mpq file failed.mpq:%s,mpq_patch:%s\n", archivePath, patchPath);
        // The patch is not opened when the archive fails, so the archive's state tells whose error
        // to report.
        r.error = !arc.isOpen() ? arc.lastError() : patch.lastError();
        return r;
    }
    // Every block of the patch is read and checked against its digest before
    // the first write: a patch damaged anywhere changes nothing.
    eng::Data bytes;
    for (std::uint32_t i = 0; i < N; ++i) {
        const MpqHashNode& p = patch.hashNode(i);
        // Empty entries and deletion marks have no block to verify.
        if (!p.inUse()) continue;
        const MpqBlock* pb = patch.get_block_of(p);
        const std::string name = nameOf(patchNames, p.blockIndex);
        // The order matters: a block without a digest must be turned down before the read, since
        // read_block compares digests only where one is kept and damage would otherwise go
        // unnoticed.
        const char* what = pb == nullptr                     ? "has no block"
                           : !MPQPackage::hasDigest(*pb)     ? "has no digest"
                           : !patch.read_block(pb, &bytes)   ? "cannot be read or does not match its digest"
                                                             : nullptr;
        if (what != nullptr) {
            log.write("bad patch entry %d,file: %s\n", static_cast<int>(i), name);
            r.error = fmt::format("{}: entry {} ({}) {}; nothing was changed", patchPath, i, name, what);
            return r;
        }
    }
    // Nothing is changed without a backup of the tables to go back to.
    const long oldSize = eng::FileUtils::getFileSize(archivePath);
    // Size and table position are taken before the first append, as the rollback needs the old
    // values.
    const std::uint32_t oldTables = arc.getHashTableOffset();
    if (!arc.backup(backupPath)) {
        r.error = backupPath + ": cannot write the backup";
        return r;
    }
    // Gives each existing block a slot, so that a name's index equals its block index; a short
    // list is filled with empty names.
    if (withLog) names.resize(arc.getBlockCount());
    setProgress(progress, static_cast<int>(N), 0);
    eng::Data current;
    for (std::uint32_t i = 0; i < N && r.error.empty(); ++i) {
        setProgress(progress, -1, static_cast<int>(i));
        const MpqHashNode& p = patch.hashNode(i);
        if (p.inUse()) {
            const MpqBlock* pb = patch.get_block_of(p);
            std::string name = nameOf(patchNames, p.blockIndex);
            // The first pass kept no data, so the block is read again. Earlier entries may already
            // have been applied by now, hence a break into the rollback instead of a plain return.
            if (pb == nullptr || !patch.read_block(pb, &bytes)) {
                log.write("bad patch entry %d,file: %s\n", static_cast<int>(i), name);
                r.error = fmt::format("{}: entry {} ({}) cannot be read", patchPath, i, name);
                break;
            }
            // The entry's position in the patch is just the first guess: entry 500 is sought from
            // 500 on, then in the whole table.
            int j = arc.find_anywhere(p.hashA, p.hashB, i);
            if (j >= 0) {
                MpqHashNode& node = arc.hashNode(static_cast<std::uint32_t>(j));
                const MpqBlock* ab = arc.get_block_of(node);
                // The same file is left alone, unless the archive's copy of
                // it is damaged: the patch then mends it.
                if (ab != nullptr && sameFile(*ab, *pb) && arc.read_block(ab, &current)) {
                    log.write("ignored md5:%s,file: %s\n", pb->md5Hex(), name);
                    continue;
                }
                // A replaced file keeps the archive's choice of compression, while an added one
                // follows the patch. The flag is read now because the append can grow the block
                // vector and leave ab dangling.
                bool compress = ab != nullptr && (ab->flags & MPQPackage::kFlagCompressed) != 0;
                arc.remove_entry(j);
                int idx = arc.append_data(bytes.data(), static_cast<std::uint32_t>(bytes.size()), compress, false);
                if (idx < 0) {
                    r.error = arc.lastError();
                    break;
                }
                // The removal left the hashes in place, so a new block index is enough to bring
                // the entry back into use.
                node.blockIndex = static_cast<std::uint32_t>(idx);
                std::memcpy(arc.block(static_cast<std::uint32_t>(idx)).md5, pb->md5, 16);
                setName(&names, static_cast<std::uint32_t>(idx), name);
                ++r.modified;
                log.write("mod md5:%s,file: %s\n", pb->md5Hex(), name);
            } else {
                // Where a lookup by name starts, when the name is known and
                // matches the entry's hashes; else from this position.
                std::uint32_t start = i;
                // A name that does not give both check values belongs to some other file, and its
                // home position would be wrong for this entry.
                if (!name.empty() && BlizzardHashA(name) == p.hashA && BlizzardHashB(name) == p.hashB)
                    start = BlizzardHash(name) % N;
                MpqHashNode previous;  // a tombstone stays one if the append fails
                int e = arc.get_hash_node_new_at(p.hashA, p.hashB, start, &previous);
                if (e < 0) {
                    log.write("no free hash node found!\n");
                    continue;
                }
                int idx = arc.append_data(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                          (pb->flags & MPQPackage::kFlagCompressed) != 0, false);
                if (idx < 0) {
                    arc.hashNode(static_cast<std::uint32_t>(e)) = previous;
                    r.error = arc.lastError();
                    break;
                }
                arc.hashNode(static_cast<std::uint32_t>(e)).blockIndex = static_cast<std::uint32_t>(idx);
                // The patch's digest was checked against these same bytes when they were read.
                std::memcpy(arc.block(static_cast<std::uint32_t>(idx)).md5, pb->md5, 16);
                setName(&names, static_cast<std::uint32_t>(idx), name);
                ++r.added;
                log.write("add md5:%s,file: %s\n", pb->md5Hex(), name);
            }
        } else if (p.isMark()) {
            int j = arc.find_anywhere(p.hashA, p.hashB, i);
            // A mark for a file the archive does not hold is passed over without an error.
            if (j >= 0) {
                const MpqHashNode& node = arc.hashNode(static_cast<std::uint32_t>(j));
                const MpqBlock* ab = arc.get_block_of(node);
                // Logged before the removal, which empties the block index that the name is looked
                // up by.
                log.write("del md5:%s,file: %s\n", ab != nullptr ? ab->md5Hex() : std::string(),
                          nameOf(names, node.blockIndex));
                arc.remove_entry(j);
                ++r.deleted;
            }
        }
    }
    setProgress(progress, -1, static_cast<int>(N));
    patch.close(false);
    // The tables are written only after a run without errors, and a failed write leads to the same
    // rollback.
    if (r.error.empty() && !arc.close(true)) r.error = arc.lastError();
    if (!r.error.empty()) {
        // Half a patch is no archive at all: the old header and tables come
        // back from the backup and the appended data is cut off again.
        arc.close(false);
        std::string why;
        if (!restoreFromBackup(archivePath, backupPath, oldTables, oldSize, &why))
            r.error += "; and the archive could not be restored from " + backupPath + ": " + why;
        else
            r.error += "; the archive is as it was";
        log.write("failed: %s\n", r.error);
        // A failed run reports no changes, whatever had been applied before the error.
        r.added = r.modified = r.deleted = 0;
        r.ok = false;
        return r;
    }
    log.write("added:%d,modified:%d,deleted:%d\n", r.added, r.modified, r.deleted);
    if (withLog) {
        MPQPackage done;
        // The name table follows the block table of the archive as written.
        if (done.open(archivePath, false)) {
            names.resize(done.getBlockCount());
            if (!done.format_block_table(getNameTableFileName(archivePath), names))
                r.error = archivePath + ": cannot write its name table";
            done.close(false);
        } else {
            r.error = archivePath + ": " + done.lastError();
        }
    }
    // A name table that cannot be written makes the result not ok, yet the patch stays applied and
    // the counts stand.
    r.ok = r.error.empty();
    return r;
}

// Runs one patch for its owner, which also receives the progress. The owner is held by raw pointer
// and must outlive the job.
class MPQPatcherAsync : public IRunnable {
public:
    MPQPatcherAsync(MPQPatcher* owner, std::string a, std::string p, std::string b, bool withLog)
        : owner_(owner), archive_(std::move(a)), patch_(std::move(p)), backup_(std::move(b)), withLog_(withLog) {}
    void execute() override {
        ArchiveToolResult r = patchArchive(archive_, patch_, backup_, withLog_, owner_);
        larder::releaseMd5ThreadState();
        {
            // Pairs with the lock in lastResult(), which may be called from another thread while
            // this one stores the result.
            std::lock_guard lock(owner_->resultMutex_);
            owner_->result_ = r;
        }
        owner_->setMessage(r.ok ? std::string() : r.error);
        owner_->result.store(r.changes());
        owner_->ok.store(r.ok);
        // Set last: whoever sees idle turn true finds message, counts and result complete, and a
        // new run may start from here on.
        owner_->idle.store(true);
    }

private:
    MPQPatcher* owner_;
    std::string archive_, patch_, backup_;
    bool withLog_;
};

// True means that the job was started, not that the patch succeeded. An empty path or a run still
// under way gives false.
bool MPQPatcher::patch(const std::string& archive, const std::string& patchArchive, const std::string& backupPath,
                       bool withLog) {
    if (archive.empty() || patchArchive.empty() || backupPath.empty()) return false;
    bool expected = true;
    // Test and claim are one atomic step, so two callers at once cannot both start a job.
    if (!idle.compare_exchange_strong(expected, false)) return false;
    // Reset after the claim, so that a refused call leaves a running job's figures alone, and
    // before the start, so that the new job's own values are not wiped.
    total.store(0);
    done.store(0);
    ok.store(false);
    doAsync(new MPQPatcherAsync(this, archive, patchArchive, backupPath, withLog));
    return true;
}

// Returns a copy made under the lock. Until a new run finishes, this is still the result of the
// one before.
ArchiveToolResult MPQPatcher::lastResult() const {
    std::lock_guard lock(resultMutex_);
    return result_;
}

}  // namespace larder
