#pragma once
// The patcher: applies a patch archive to an archive in place, after writing
// a table-only backup of it. With withLog, logs to the archive's log file
// and rewrites its name table. A patch whose name table names its files puts
// added files where a lookup by name starts, so they are found whatever else
// the archive holds.
#include <cstdint>
#include <mutex>
#include <string>

#include "archive/ArchiveToolResult.h"
#include "archive/ProgressData.h"

namespace larder {

// All or nothing: every block of the patch is checked against its digest
// before the first write, and a failure while writing puts the archive back
// from the backup, so the archive is either the old one or the patched one.
ArchiveToolResult patchArchive(const std::string& archive, const std::string& patchArchive,
                               const std::string& backupPath, bool withLog, CProgressData* progress = nullptr);

// Puts back the header and tables saved by MPQPackage::backup (the tables
// at tablesAt) and cuts the archive to its old size.
bool restoreFromBackup(const std::string& archivePath, const std::string& backupPath, std::uint32_t tablesAt,
                       long size, std::string* why);

// The patcher as a job on the worker.
class MPQPatcher : public CProgressData {
public:
    bool patch(const std::string& archive, const std::string& patchArchive, const std::string& backupPath,
               bool withLog);
    ArchiveToolResult lastResult() const;

private:
    friend class MPQPatcherAsync;
    mutable std::mutex resultMutex_;
    ArchiveToolResult result_;
};

}  // namespace larder
