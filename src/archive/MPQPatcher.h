#pragma once
// The patcher: applies a patch archive to an archive in place, after writing
// a table-only backup of it. With withLog, logs to the archive's log file
// and rewrites its name table. A patch whose name table names its files puts
// added files where a lookup by name starts, so they are found whatever else
// the archive holds.
#include <mutex>
#include <string>

#include "archive/ArchiveToolResult.h"
#include "archive/ProgressData.h"

namespace larder {

ArchiveToolResult patchArchive(const std::string& archive, const std::string& patchArchive,
                               const std::string& backupPath, bool withLog, CProgressData* progress = nullptr);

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
