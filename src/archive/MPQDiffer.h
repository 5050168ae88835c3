#pragma once
// The differ: writes a patch archive holding the files that differ between
// two archives, and deletion marks for files that went away, with a log
// ("patch.log") and the patch's name table. The inputs are only read.
#include <mutex>
#include <string>

#include "archive/ArchiveToolResult.h"
#include "archive/ProgressData.h"

namespace larder {

ArchiveToolResult diffArchives(const std::string& oldArchive, const std::string& newArchive,
                               const std::string& patchArchive, CProgressData* progress = nullptr);

// The differ as a job on the worker.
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

}  // namespace larder
