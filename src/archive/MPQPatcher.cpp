#include "archive/MPQPatcher.h"

#include <cstring>
#include <vector>

#include "archive/ArchiveToolSupport.h"
#include "archive/AsyncJob.h"
#include "archive/MPQPackage.h"
#include "archive/MpqHash.h"
#include "archive/NameTable.h"

namespace larder {

using namespace archive_tools;

ArchiveToolResult patchArchive(const std::string& archivePath, const std::string& patchPath,
                               const std::string& backupPath, bool withLog, CProgressData* progress) {
    ArchiveToolResult r;
    std::string overlap =
        clash({backupPath, getLogFileName(archivePath), getNameTableFileName(archivePath)},
              {archivePath, patchPath, getNameTableFileName(patchPath)});
    if (overlap.empty() && samePath(archivePath, patchPath)) overlap = patchPath;
    if (!overlap.empty()) {
        r.error = overlap + ": the patch would overwrite the archive, the patch or its name table";
        return r;
    }
    std::vector<std::string> names, patchNames;
    std::string why;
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
    if (withLog) names.resize(arc.getBlockCount());
    setProgress(progress, static_cast<int>(N), 0);
    eng::Data bytes;
    for (std::uint32_t i = 0; i < N && r.error.empty(); ++i) {
        setProgress(progress, -1, static_cast<int>(i));
        const MpqHashNode& p = patch.hashNode(i);
        if (p.inUse()) {
            const MpqBlock* pb = patch.get_block_of(p);
            std::string name = nameOf(patchNames, p.blockIndex);
            if (pb == nullptr || !patch.read_block(pb, &bytes)) {
                log.write("bad patch entry %d,file: %s\n", static_cast<int>(i), name);
                r.error = fmt::format("{}: entry {} ({}) cannot be read", patchPath, i, name);
                break;
            }
            int j = arc.find_anywhere(p.hashA, p.hashB, i);
            if (j >= 0) {
                MpqHashNode& node = arc.hashNode(static_cast<std::uint32_t>(j));
                const MpqBlock* ab = arc.get_block_of(node);
                if (ab != nullptr && sameFile(*ab, *pb)) {
                    log.write("ignored md5:%s,file: %s\n", pb->md5Hex(), name);
                    continue;
                }
                bool compress = ab != nullptr && (ab->flags & MPQPackage::kFlagCompressed) != 0;
                arc.remove_entry(j);
                int idx = arc.append_data(bytes.data(), static_cast<std::uint32_t>(bytes.size()), compress, false);
                if (idx < 0) {
                    r.error = arc.lastError();
                    break;
                }
                node.blockIndex = static_cast<std::uint32_t>(idx);
                std::memcpy(arc.block(static_cast<std::uint32_t>(idx)).md5, pb->md5, 16);
                setName(&names, static_cast<std::uint32_t>(idx), name);
                ++r.modified;
                log.write("mod md5:%s,file: %s\n", pb->md5Hex(), name);
            } else {
                // Where a lookup by name starts, when the name is known and
                // matches the entry's hashes; else from this position.
                std::uint32_t start = i;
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
                std::memcpy(arc.block(static_cast<std::uint32_t>(idx)).md5, pb->md5, 16);
                setName(&names, static_cast<std::uint32_t>(idx), name);
                ++r.added;
                log.write("add md5:%s,file: %s\n", pb->md5Hex(), name);
            }
        } else if (p.isMark()) {
            int j = arc.find_anywhere(p.hashA, p.hashB, i);
            if (j >= 0) {
                const MpqHashNode& node = arc.hashNode(static_cast<std::uint32_t>(j));
                const MpqBlock* ab = arc.get_block_of(node);
                log.write("del md5:%s,file: %s\n", ab != nullptr ? ab->md5Hex() : std::string(),
                          nameOf(names, node.blockIndex));
                arc.remove_entry(j);
                ++r.deleted;
            }
        }
    }
    setProgress(progress, -1, static_cast<int>(N));
    log.write("added:%d,modified:%d,deleted:%d\n", r.added, r.modified, r.deleted);
    patch.close(false);
    if (withLog) {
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
        owner_->idle.store(true);
    }

private:
    MPQPatcher* owner_;
    std::string archive_, patch_, backup_;
    bool withLog_;
};

bool MPQPatcher::patch(const std::string& archive, const std::string& patchArchive, const std::string& backupPath,
                       bool withLog) {
    if (archive.empty() || patchArchive.empty() || backupPath.empty()) return false;
    bool expected = true;
    if (!idle.compare_exchange_strong(expected, false)) return false;
    total.store(0);
    done.store(0);
    ok.store(false);
    doAsync(new MPQPatcherAsync(this, archive, patchArchive, backupPath, withLog));
    return true;
}

ArchiveToolResult MPQPatcher::lastResult() const {
    std::lock_guard lock(resultMutex_);
    return result_;
}

}  // namespace larder
