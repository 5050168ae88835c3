#pragma once
// Update tooling over archives: the differ writes a patch archive holding
// the files that differ between two archives (and deletion marks for files
// that went away); the patcher applies such a patch to an archive in place,
// after writing a table-only backup of it. Both run as plain functions here
// and as jobs on the worker through MPQDiffer and MPQPatcher.
#include <string>

#include "archive/ProgressData.h"

struct ArchiveToolResult {
    bool ok = false;
    int added = 0;
    int modified = 0;
    int deleted = 0;
    std::string error;
    int changes() const { return added + modified + deleted; }
};

// Logs to the patch's log file ("patch.log"), writes the patch's name table.
// The inputs are only read.
ArchiveToolResult diffArchives(const std::string& oldArchive, const std::string& newArchive,
                               const std::string& patchArchive, CProgressData* progress = nullptr);

// With withLog, logs to the archive's log file and rewrites its name table.
// A patch whose name table names its files puts added files where a lookup
// by name starts, so they are found whatever else the archive holds.
ArchiveToolResult patchArchive(const std::string& archive, const std::string& patchArchive,
                               const std::string& backupPath, bool withLog, CProgressData* progress = nullptr);

class MPQDiffer : public CProgressData {
public:
    // Starts the job when idle and every path is given; returns whether it started.
    bool compare(const std::string& oldArchive, const std::string& newArchive, const std::string& patchArchive);
    ArchiveToolResult lastResult() const;

private:
    friend class MPQDifferAsync;
    mutable std::mutex resultMutex_;
    ArchiveToolResult result_;
};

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
