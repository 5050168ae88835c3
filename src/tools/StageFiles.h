#pragma once
// The files of a content stage while tools play from it. A stage does not
// change under a running tool, so a name that no search path holds stays
// missing: the answer is kept, and the next game's board does not look for
// its pictures, layouts and skeletons on the disk again (a tool's stage has
// none of them, and each search is a file-system call per search path).
// Names found are kept by the plain lookup already.
#include <mutex>
#include <string>
#include <unordered_set>

#include "engine/core/FileUtils.h"

namespace larder {

class StageFiles : public eng::FileUtils {
public:
    // Installs one in place of the current instance, with its root and paths.
    static StageFiles* install();

    std::string fullPathForFilename(const std::string& filename) const override;

private:
    mutable std::mutex mutex_;
    // The root and search paths the misses were found under: new paths
    // start the list again.
    mutable std::string missesUnder_;
    mutable std::unordered_set<std::string> misses_;
};

}  // namespace larder
