/*
 * Builds a patch by walking the hash positions of two archives, and applies one by walking the
 * patch's positions against a writable archive. In both, a hash node leads to a block, and the
 * block's md5 and stored size decide whether the content counts as changed. MPQDiffer and
 * MPQPatcher claim their idle flag and queue a job; the job runs the matching plain function with
 * its owner as the progress sink, stores the result under resultMutex_ and sets idle back last.
 */
#include "archive/ArchiveTools.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fmt/printf.h>

#include "archive/AsyncJob.h"
#include "archive/MPQPackage.h"
#include "archive/MpqHash.h"
#include "archive/NameTable.h"

namespace {
// The number of hash positions, which both walks and the progress total run to.
constexpr std::uint32_t N = MPQPackage::kHashTableCount;

// Closes its file when it goes out of scope, on early returns too. If the file cannot be opened, f
// stays null and the lines are dropped, so a missing log does not fail the work.
struct Log {
    std::FILE* f = nullptr;
    explicit Log(const std::string& path) : f(path.empty() ? nullptr : std::fopen(path.c_str(), "w")) {}
    ~Log() {
        if (f != nullptr) std::fclose(f);
    }
    template <typename... Args>
    void write(const char* format, const Args&... args) {
        if (f != nullptr) std::fputs(fmt::sprintf(format, args...).c_str(), f);
    }
};

// A missing name table means no names; a damaged one is an error.
bool loadNames(const std::string& archivePath, std::vector<std::string>* names, std::string* error) {
    std::string path = getNameTableFileName(archivePath);
    names->clear();
    if (!eng::FileUtils::isFileExistOnDisk(path)) return true;
    return readNameTable(path, names, error);
}

std::string nameOf(const std::vector<std::string>& names, std::uint32_t blockIndex) {
    // The list may be shorter than the block table; a block beyond its end simply has no name.
    return blockIndex < names.size() ? names[blockIndex] : std::string();
}

void setName(std::vector<std::string>* names, std::uint32_t blockIndex, const std::string& name) {
    // Grows the list to reach the index, leaving blanks between: index 3 in an empty list gives
    // four entries.
    if (names->size() <= blockIndex) names->resize(blockIndex + 1);
    (*names)[blockIndex] = name;
}

bool sameFile(const _mpq_block_& a, const _mpq_block_& b) {
    // Both must match: an equal md5 with a different stored size still counts as a change.
    return std::memcmp(a.md5, b.md5, sizeof a.md5) == 0 && a.storedSize == b.storedSize;
}

void setProgress(CProgressData* p, int total, int done) {
    if (p == nullptr) return;
    // Callers pass -1 as the total to advance done without touching the total set at the start.
    if (total >= 0) p->total.store(total);
    p->done.store(done);
}
}  // namespace

// One pass covers both tables: position i of the new archive yields additions and changes,
// position i of the old archive yields deletions. A read or append failure stops the walk, but the
// patch is still closed and the error returned.
ArchiveToolResult diffArchives(const std::string& oldPath, const std::string& newPath, const std::string& patchPath,
                               CProgressData* progress) {
    ArchiveToolResult r;
    std::vector<std::string> oldNames, newNames, patchNames;
    std::string why;
    // The name tables are checked before the patch is created, so a damaged one leaves no patch
    // file behind.
    if (!loadNames(oldPath, &oldNames, &why) || !loadNames(newPath, &newNames, &why)) {
        r.error = "bad name table: " + why;
        return r;
    }
    MPQPackage oldArc, newArc, patch;
    if (!oldArc.open(oldPath, false) || !newArc.open(newPath, false)) {
        // The new archive is not tried once the old one has failed, so the message comes from
        // whichever open went wrong.
        r.error = !oldArc.lastError().empty() && !oldArc.isOpen() ? oldArc.lastError() : newArc.lastError();
        return r;
    }
    if (!patch.create(patchPath)) {
        r.error = patch.lastError();
        return r;
    }
    Log log(getLogFileName(patchPath));
    setProgress(progress, static_cast<int>(N), 0);
    eng::Data bytes;
    for (std::uint32_t i = 0; i < N; ++i) {
        setProgress(progress, -1, static_cast<int>(i));
        const _mpq_hash_node_& n = newArc.hashNode(i);
        if (const _mpq_block_* nb = n.inUse() ? newArc.get_block_of(n) : nullptr) {
            // A file need not sit at the same position in both archives, so it is looked up by its
            // two hashes.
            int j = oldArc.find_anywhere(n.hashA, n.hashB, i);
            const _mpq_block_* ob = j < 0 ? nullptr : oldArc.get_block_of(oldArc.hashNode(static_cast<std::uint32_t>(j)));
            // No old block means an added file, a differing one a modified file; equal blocks put
            // nothing in the patch.
            if (ob == nullptr || !sameFile(*ob, *nb)) {
                std::string name = nameOf(newNames, n.blockIndex);
                if (!newArc.read_block(nb, &bytes)) {
                    r.error = fmt::format("{}: block {} ({}) cannot be read", newPath, n.blockIndex + 1, name);
                    break;
                }
                // The node is claimed before the data is appended, so a full table costs no space
                // in the patch.
                int e = patch.get_hash_node_new_for_diff(n.hashA, n.hashB, i);
                if (e < 0) {
                    log.write("no free hash node found!\n");
                    continue;
                }
                // The file keeps the compression choice it has in the new archive.
                int idx = patch.append_data(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                            (nb->flags & MPQPackage::kFlagCompressed) != 0, false);
                if (idx < 0) {
                    r.error = patch.lastError();
                    break;
                }
                patch.hashNode(static_cast<std::uint32_t>(e)).blockIndex = static_cast<std::uint32_t>(idx);
                // The md5 is carried over from the new archive's block, so that sameFile compares
                // against that same value when the patch is applied.
                std::memcpy(patch.block(static_cast<std::uint32_t>(idx)).md5, nb->md5, 16);
                setName(&patchNames, static_cast<std::uint32_t>(idx), name);
                if (ob != nullptr) {
                    ++r.modified;
                    log.write("mod md5:%s,file: %s\n", nb->md5Hex(), name);
                } else {
                    ++r.added;
                    log.write("add md5:%s,file: %s\n", nb->md5Hex(), name);
                }
            }
        }
        const _mpq_hash_node_& o = oldArc.hashNode(i);
        if (const _mpq_block_* ob = o.inUse() ? oldArc.get_block_of(o) : nullptr) {
            // Searches the whole new archive by hash: a file that merely moved to another position
            // is not a deletion.
            if (newArc.find_anywhere(o.hashA, o.hashB, i) < 0) {
                // The node gets the hashes but no block index. The patcher reads such an entry as
                // a mark to delete the file.
                if (patch.get_hash_node_new_for_diff(o.hashA, o.hashB, i) < 0) {
                    log.write("no free hash node found!\n");
                    continue;
                }
                ++r.deleted;
                log.write("del md5:%s,file: %s\n", ob->md5Hex(), nameOf(oldNames, o.blockIndex));
            }
        }
    }
    setProgress(progress, -1, static_cast<int>(N));
    log.write("added:%d,modified:%d,deleted:%d\n", r.added, r.modified, r.deleted);
    // The name table and the close are attempted even after a failure. Each later error is
    // recorded only if none came before, so the caller sees the first cause.
    bool named = patch.format_block_table(getNameTableFileName(patchPath), patchNames);
    bool closed = patch.close(true);
    if (r.error.empty() && !named) r.error = patchPath + ": cannot write its name table";
    if (r.error.empty() && !closed) r.error = patch.lastError();
    r.ok = r.error.empty();
    return r;
}

// Applies each patch position in turn: an entry in use replaces or adds a file, a mark removes
// one, and other positions are passed over. The changes go straight into the archive, so a failure
// midway leaves the earlier ones applied.
ArchiveToolResult patchArchive(const std::string& archivePath, const std::string& patchPath,
                               const std::string& backupPath, bool withLog, CProgressData* progress) {
    ArchiveToolResult r;
    std::vector<std::string> names, patchNames;
    std::string why;
    // The archive's own names serve the log and its rewritten name table, so they are loaded only
    // with withLog. The patch's names are needed either way, to place added files.
    if ((withLog && !loadNames(archivePath, &names, &why)) || !loadNames(patchPath, &patchNames, &why)) {
        r.error = "bad name table: " + why;
        return r;
    }
    Log log(withLog ? getLogFileName(archivePath) : std::string());
    MPQPackage arc, patch;
    if (!arc.open(archivePath, true) || !patch.open(patchPath, false)) {
        log.write("open mpq file failed.mpq:%s,mpq_patch:%s\n", archivePath, patchPath);
        r.error = !arc.isOpen() ? arc.lastError() : patch.lastError();
        return r;
    }
    // Nothing is changed without a backup of the tables to go back to.
    if (!arc.backup(backupPath)) {
        r.error = backupPath + ": cannot write the backup";
        return r;
    }
    // Matches the list to the block table, one entry per block, with blanks for blocks that had no
    // name.
    if (withLog) names.resize(arc.getBlockCount());
    setProgress(progress, static_cast<int>(N), 0);
    eng::Data bytes;
    for (std::uint32_t i = 0; i < N && r.error.empty(); ++i) {
        setProgress(progress, -1, static_cast<int>(i));
        const _mpq_hash_node_& p = patch.hashNode(i);
        if (p.inUse()) {
            const _mpq_block_* pb = patch.get_block_of(p);
            std::string name = nameOf(patchNames, p.blockIndex);
            if (pb == nullptr || !patch.read_block(pb, &bytes)) {
                log.write("bad patch entry %d,file: %s\n", static_cast<int>(i), name);
                r.error = fmt::format("{}: entry {} ({}) cannot be read", patchPath, i, name);
                break;
            }
            int j = arc.find_anywhere(p.hashA, p.hashB, i);
            if (j >= 0) {
                _mpq_hash_node_& node = arc.hashNode(static_cast<std::uint32_t>(j));
                const _mpq_block_* ab = arc.get_block_of(node);
                // The archive already holds this content, so nothing is appended and no count
                // changes.
                if (ab != nullptr && sameFile(*ab, *pb)) {
                    log.write("ignored md5:%s,file: %s\n", pb->md5Hex(), name);
                    continue;
                }
                // A replaced file keeps the archive's compression choice, not the patch's. It must
                // be read before remove_entry gives up the old block.
                bool compress = ab != nullptr && (ab->flags & MPQPackage::kFlagCompressed) != 0;
                arc.remove_entry(j);
                int idx = arc.append_data(bytes.data(), static_cast<std::uint32_t>(bytes.size()), compress, false);
                if (idx < 0) {
                    r.error = arc.lastError();
                    break;
                }
                // The same node is pointed at the new block, so the file keeps its position in the
                // hash table.
                node.blockIndex = static_cast<std::uint32_t>(idx);
                std::memcpy(arc.block(static_cast<std::uint32_t>(idx)).md5, pb->md5, 16);
                setName(&names, static_cast<std::uint32_t>(idx), name);
                ++r.modified;
                log.write("mod md5:%s,file: %s\n", pb->md5Hex(), name);
            } else {
                // Where a lookup by name starts, when the name is known and
                // matches the entry's hashes; else from this position.
                std::uint32_t start = i;
                // Both hashes must agree before the name is trusted for placement; a blank or
                // mismatched name falls back to i. The remainder wraps the hash into the table: a
                // hash of N + 5 starts at position 5.
                if (!name.empty() && BlizzardHashA(name) == p.hashA && BlizzardHashB(name) == p.hashB)
                    start = BlizzardHash(name) % N;
                int e = arc.get_hash_node_new_at(p.hashA, p.hashB, start);
                if (e < 0) {
                    log.write("no free hash node found!\n");
                    continue;
                }
                // With no earlier version to follow, an added file takes its compression choice
                // from the patch.
                int idx = arc.append_data(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                          (pb->flags & MPQPackage::kFlagCompressed) != 0, false);
                if (idx < 0) {
                    // Gives the claimed node back; otherwise the tables written below would hold
                    // an entry without data.
                    arc.hashNode(static_cast<std::uint32_t>(e)).clear();
                    r.error = arc.lastError();
                    break;
                }
                arc.hashNode(static_cast<std::uint32_t>(e)).blockIndex = static_cast<std::uint32_t>(idx);
                std::memcpy(arc.block(static_cast<std::uint32_t>(idx)).md5, pb->md5, 16);
                setName(&names, static_cast<std::uint32_t>(idx), name);
                ++r.added;
                log.write("add md5:%s,file: %s\n", pb->md5Hex(), name);
            }
        } else if (p.isMark()) {
            int j = arc.find_anywhere(p.hashA, p.hashB, i);
            // A mark for a file the archive does not hold is passed over and not counted.
            if (j >= 0) {
                const _mpq_hash_node_& node = arc.hashNode(static_cast<std::uint32_t>(j));
                const _mpq_block_* ab = arc.get_block_of(node);
                // Logged before the removal, while the node still leads to its block and name.
                log.write("del md5:%s,file: %s\n", ab != nullptr ? ab->md5Hex() : std::string(),
                          nameOf(names, node.blockIndex));
                arc.remove_entry(j);
                ++r.deleted;
            }
        }
    }
    setProgress(progress, -1, static_cast<int>(N));
    log.write("added:%d,modified:%d,deleted:%d\n", r.added, r.modified, r.deleted);
    // The patch was opened for reading, so it is closed without writing its tables.
    patch.close(false);
    if (withLog) {
        // Appending may have added blocks since the first resize, so the list is matched to the
        // table again before it is written.
        names.resize(arc.getBlockCount());
        if (!arc.format_block_table(getNameTableFileName(archivePath), names) && r.error.empty())
            r.error = archivePath + ": cannot write its name table";
    }
    // The tables are written even after a failure: data went over the old
    // ones, and these describe what the file now holds.
    if (!arc.close(true) && r.error.empty()) r.error = arc.lastError();
    r.ok = r.error.empty();
    return r;
}

// Keeps its own copies of the paths, because compare returns before the job has run. The owner is
// a plain pointer and must outlive the job.
class MPQDifferAsync : public IRunnable {
public:
    MPQDifferAsync(MPQDiffer* owner, std::string a, std::string b, std::string p)
        : owner_(owner), old_(std::move(a)), new_(std::move(b)), patch_(std::move(p)) {}
    void execute() override {
        ArchiveToolResult r = diffArchives(old_, new_, patch_, owner_);
        {
            // The lock covers just the assignment, so lastResult never waits for the archive work
            // itself.
            std::lock_guard lock(owner_->resultMutex_);
            owner_->result_ = r;
        }
        owner_->setMessage(r.ok ? std::string() : r.error);
        owner_->result.store(r.changes());
        owner_->ok.store(r.ok);
        // idle comes last: whoever sees it true finds the result, message and ok flag already in
        // place, and a new job cannot start before then.
        owner_->idle.store(true);
    }

private:
    MPQDiffer* owner_;
    std::string old_, new_, patch_;
};

// Publishes in the same order as the differ's job and likewise needs its owner to outlive it.
class MPQPatcherAsync : public IRunnable {
public:
    MPQPatcherAsync(MPQPatcher* owner, std::string a, std::string p, std::string b, bool withLog)
        : owner_(owner), archive_(std::move(a)), patch_(std::move(p)), backup_(std::move(b)), withLog_(withLog) {}
    void execute() override {
        ArchiveToolResult r = patchArchive(archive_, patch_, backup_, withLog_, owner_);
        {
            std::lock_guard lock(owner_->resultMutex_);
            owner_->result_ = r;
        }
        owner_->setMessage(r.ok ? std::string() : r.error);
        owner_->result.store(r.changes());
        owner_->ok.store(r.ok);
        // Set after everything else, since it also lets the next patch call in.
        owner_->idle.store(true);
    }

private:
    MPQPatcher* owner_;
    std::string archive_, patch_, backup_;
    bool withLog_;
};

bool MPQDiffer::compare(const std::string& oldArchive, const std::string& newArchive,
                        const std::string& patchArchive) {
    // A job without its paths would never finish; refuse it up front.
    if (oldArchive.empty() || newArchive.empty() || patchArchive.empty()) return false;
    // The exchange succeeds for one caller alone: it turns idle from true to false, and a second
    // call meanwhile finds false and is refused.
    bool expected = true;
    if (!idle.compare_exchange_strong(expected, false)) return false;
    // Reset after the claim, so a refused call cannot wipe the progress of a running job.
    total.store(0);
    done.store(0);
    ok.store(false);
    doAsync(new MPQDifferAsync(this, oldArchive, newArchive, patchArchive));
    return true;
}

// Returns a copy. Until a job finishes this is the previous result, or a default one with ok
// false.
ArchiveToolResult MPQDiffer::lastResult() const {
    std::lock_guard lock(resultMutex_);
    return result_;
}

bool MPQPatcher::patch(const std::string& archive, const std::string& patchArchive, const std::string& backupPath,
                       bool withLog) {
    // The backup path is required as well, since patchArchive stops when it cannot write the
    // backup.
    if (archive.empty() || patchArchive.empty() || backupPath.empty()) return false;
    bool expected = true;
    // Claims the patcher as compare claims the differ; the counters below belong to this call from
    // here on.
    if (!idle.compare_exchange_strong(expected, false)) return false;
    total.store(0);
    done.store(0);
    ok.store(false);
    doAsync(new MPQPatcherAsync(this, archive, patchArchive, backupPath, withLog));
    return true;
}

ArchiveToolResult MPQPatcher::lastResult() const {
    // The job writes result_ from its own thread, so the copy is made under the same lock.
    std::lock_guard lock(resultMutex_);
    return result_;
}
