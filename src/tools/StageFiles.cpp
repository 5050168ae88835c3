/*
 * A file lookup that remembers the relative names it failed to find and can take the place of the
 * current FileUtils. The misses belong to one set of root and search paths, and a lookup under
 * other paths clears them.
 */
#include "tools/StageFiles.h"

#include <memory>

namespace larder {

StageFiles* StageFiles::install() {
    auto files = std::make_unique<StageFiles>();
    const eng::FileUtils* current = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(current->getDefaultResourceRootPath());
    files->setSearchPaths(current->getSearchPaths());
    files->setWritablePath(current->getWritablePath());
    files->setPackagePath(current->getPackagePath());
    StageFiles* raw = files.get();
    // Ownership passes here, so the settings are copied from the current instance before it is
    // replaced.
    eng::FileUtils::setInstance(std::move(files));
    return raw;
}

std::string StageFiles::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || isAbsolutePath(filename)) return eng::FileUtils::fullPathForFilename(filename);
    std::string under = getDefaultResourceRootPath();
    // The separator keeps the paths "a", "bc" apart from "ab", "c".
    for (const std::string& p : getSearchPaths()) under += '\n' + p;
    {
        std::lock_guard lock(mutex_);
        if (under != missesUnder_) {
            misses_.clear();
            missesUnder_ = under;
        } else if (misses_.count(filename)) {
            return {};
        }
    }
    std::string full = eng::FileUtils::fullPathForFilename(filename);
    if (full.empty()) {
        std::lock_guard lock(mutex_);
        // The search ran without the lock, so the list may by now belong to other paths.
        if (under == missesUnder_) misses_.insert(filename);
    }
    return full;
}

}  // namespace larder
