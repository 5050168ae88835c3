/*
 * Compares two archives slot by slot through their hash tables and writes the differences into a
 * third. diffArchives does the whole job on the calling thread; MPQDiffer::compare queues it on
 * the worker instead and keeps the outcome for lastResult. Files are matched by their two hashes,
 * since archives hold no names; the name tables serve the log and the patch's own name table. The
 * job stores its result before it sets idle, so a caller that sees idle can read the rest.
 */
#include "archive/MPQDiffer.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/ArchiveToolSupport.h"
#include "archive/AsyncJob.h"
#include "archive/MPQPackage.h"
#include "archive/NameTable.h"
#include "util/Md5.h"

namespace larder {

using namespace archive_tools;

ArchiveToolResult diffArchives(const std::string& oldPath, const std::string& newPath, const std::string& patchPath,
                               CProgressData* progress) {
    ArchiveToolResult r;
    // Checked before anything is opened for writing, because creating the patch empties whatever
    // file has its name. The log and the name table are outputs too and are compared as well.
    std::string overlap = clash({patchPath, getLogFileName(patchPath), getNameTableFileName(patchPath)},
                                {oldPath, newPath, getNameTableFileName(oldPath), getNameTableFileName(newPath)});
    if (!overlap.empty()) {
        r.error = overlap + ": the patch would overwrite an input";
        return r;
    }
    std::vector<std::string> oldNames, newNames, patchNames;
    std::string why;
    if (!loadNames(oldPath, &oldNames, &why) || !loadNames(newPath, &newNames, &why)) {
        r.error = "bad name table: " + why;
        return r;
    }
    MPQPackage oldArc, newArc, patch;
    if (!oldArc.open(oldPath, false) || !newArc.open(newPath, false)) {
        // The new archive is not tried when the old one fails to open, so the error is taken from
        // whichever of the two actually failed.
        r.error = !oldArc.lastError().empty() && !oldArc.isOpen() ? oldArc.lastError() : newArc.lastError();
        return r;
    }
    if (!patch.create(patchPath)) {
        r.error = patch.lastError();
        return r;
    }
    Log log(getLogFileName(patchPath));
    setProgress(progress, static_cast<int>(N), 0);
    eng::Data bytes, oldBytes;
    for (std::uint32_t i = 0; i < N; ++i) {
        setProgress(progress, -1, static_cast<int>(i));
        const MpqHashNode& n = newArc.hashNode(i);
        // The new archive's side of slot i: finds files that were added or changed.
        if (const MpqBlock* nb = n.inUse() ? newArc.get_block_of(n) : nullptr) {
            // The same file may sit in different slots of the two archives, so slot i is only the
            // first place to look. A file at 5 in the new archive and 9 in the old is handled
            // once, when i is 5.
            int j = oldArc.find_anywhere(n.hashA, n.hashB, i);
            const MpqBlock* ob = j < 0 ? nullptr : oldArc.get_block_of(oldArc.hashNode(static_cast<std::uint32_t>(j)));
            // Every block of the new archive is read against its digest, so
            // a damaged one never goes into a patch; an unchanged file whose
            // old copy is damaged goes into the patch too, which mends it.
            std::string name = nameOf(newNames, n.blockIndex);
            if (!newArc.read_block(nb, &bytes)) {
                r.error = fmt::format("{}: block {} ({}) cannot be read or does not match its digest", newPath,
                                      n.blockIndex + 1, name);
                break;
            }
            if (ob == nullptr || !sameFile(*ob, *nb) || !oldArc.read_block(ob, &oldBytes)) {
                // The entry goes to slot i of the patch or the next one without hashes, not to the
                // slot its name hashes to. To find it again, search from i or use find_anywhere.
                int e = patch.get_hash_node_new_for_diff(n.hashA, n.hashB, i);
                if (e < 0) {
                    log.write("no free hash node found!\n");
                    continue;
                }
                int idx = patch.append_data(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                            (nb->flags & MPQPackage::kFlagCompressed) != 0, false);
                if (idx < 0) {
                    r.error = patch.lastError();
                    break;
                }
                // The slot is reserved before the data is written, and can be linked only now that
                // the block's index is known.
                patch.hashNode(static_cast<std::uint32_t>(e)).blockIndex = static_cast<std::uint32_t>(idx);
                // The digest of the bytes as read: the new archive's own when it keeps one.
                blockMd5(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                         patch.block(static_cast<std::uint32_t>(idx)).md5);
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
        // The old archive's side of slot i: a file whose hashes are nowhere in the new archive is
        // deleted.
        const MpqHashNode& o = oldArc.hashNode(i);
        if (const MpqBlock* ob = o.inUse() ? oldArc.get_block_of(o) : nullptr) {
            if (newArc.find_anywhere(o.hashA, o.hashB, i) < 0) {
                // A deletion mark is an entry with the file's hashes and no block index; no data
                // is appended for it.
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
    // The name table has to be written before close, which empties the block list it is made from.
    bool named = patch.format_block_table(getNameTableFileName(patchPath), patchNames);
    // Writes the patch's tables for the first time since data was appended; without this the file
    // could not be opened.
    bool closed = patch.close(true);
    if (r.error.empty() && !named) r.error = patchPath + ": cannot write its name table";
    if (r.error.empty() && !closed) r.error = patch.lastError();
    r.ok = r.error.empty();
    if (!r.ok) {
        // A half-written patch must not be taken for a whole one; the log stays to explain.
        std::remove(patchPath.c_str());
        std::remove(getNameTableFileName(patchPath).c_str());
    }
    return r;
}

// Keeps its own copies of the paths, but only a pointer to the owner, which must therefore live
// until idle is set.
class MPQDifferAsync : public IRunnable {
public:
    MPQDifferAsync(MPQDiffer* owner, std::string a, std::string b, std::string p)
        : owner_(owner), old_(std::move(a)), new_(std::move(b)), patch_(std::move(p)) {}
    void execute() override {
        ArchiveToolResult r = diffArchives(old_, new_, patch_, owner_);
        larder::releaseMd5ThreadState();
        {
            // lastResult may be called from another thread at any moment, and the result holds
            // strings, so both sides take this lock.
            std::lock_guard lock(owner_->resultMutex_);
            owner_->result_ = r;
        }
        owner_->setMessage(r.ok ? std::string() : r.error);
        owner_->result.store(r.changes());
        owner_->ok.store(r.ok);
        owner_->idle.store(true);
    }

private:
    MPQDiffer* owner_;
    std::string old_, new_, patch_;
};

bool MPQDiffer::compare(const std::string& oldArchive, const std::string& newArchive,
                        const std::string& patchArchive) {
    // A job without its paths would never finish; refuse it up front.
    if (oldArchive.empty() || newArchive.empty() || patchArchive.empty()) return false;
    bool expected = true;
    // Claims the differ atomically; a second call while a job runs changes nothing and returns
    // false.
    if (!idle.compare_exchange_strong(expected, false)) return false;
    total.store(0);
    done.store(0);
    ok.store(false);
    doAsync(new MPQDifferAsync(this, oldArchive, newArchive, patchArchive));
    return true;
}

// Returns a copy, so the caller's result does not change under it when another job finishes.
ArchiveToolResult MPQDiffer::lastResult() const {
    std::lock_guard lock(resultMutex_);
    return result_;
}

}  // namespace larder
