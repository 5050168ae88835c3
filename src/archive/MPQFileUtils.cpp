/*
 * Puts a mounted archive in front of the engine's file lookup. initMPQFileUtils builds an
 * instance, copies the current settings, mounts the archive and only then replaces the engine's
 * utilities. Lookups go through getPathInPackage, which turns a name into an archive path and
 * caches it; when it finds none, the engine's own disk lookup runs. A damaged entry is reported
 * once per mount, and getContents then tries the disk.
 */
#include "archive/MPQFileUtils.h"

#include <filesystem>

#include "util/ConsoleLog.h"

namespace larder {

namespace {
// Points at the instance the engine owns; it does not own it. The destructor clears it, so it does
// not dangle when the engine drops the instance.
MPQFileUtils*& installed() {
    static MPQFileUtils* instance = nullptr;
    return instance;
}

}  // namespace

MPQFileUtils::MPQFileUtils() = default;
MPQFileUtils::~MPQFileUtils() {
    if (installed() == this) installed() = nullptr;
}

const std::vector<std::string>& MPQFileUtils::gameSearchPaths() {
    static const std::vector<std::string> paths = {
        "actor", "data",  "effect", "game",  "level",     "particle", "skill",   "ui",     "uiext", "audio",
        "stage_res", "sp_stage_res", "checkin", "guide", "ui_anim", "font", "recipe", "comics", "box"};
    return paths;
}

// The settings are copied before the swap because setInstance gives up the utilities they come
// from. A failed mount returns before the swap and leaves the engine as it was.
bool MPQFileUtils::initMPQFileUtils(const std::string& path) {
    auto files = std::make_unique<MPQFileUtils>();
    eng::FileUtils* current = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(current->getDefaultResourceRootPath());
    files->setSearchPaths(current->getSearchPaths());
    files->setWritablePath(current->getWritablePath());
    files->setPackagePath(current->getPackagePath());
    if (!files->createMPQ(path)) return false;
    // Taken before the move, which leaves files empty.
    MPQFileUtils* raw = files.get();
    eng::FileUtils::setInstance(std::move(files));
    installed() = raw;
    return true;
}

MPQFileUtils* MPQFileUtils::getInstance() { return installed(); }

void MPQFileUtils::uninstall() {
    MPQFileUtils* current = installed();
    if (current == nullptr) return;
    auto plain = std::make_unique<eng::FileUtils>();
    plain->setDefaultResourceRootPath(current->getDefaultResourceRootPath());
    plain->setSearchPaths(current->getSearchPaths());
    plain->setWritablePath(current->getWritablePath());
    plain->setPackagePath(current->getPackagePath());
    eng::FileUtils::setInstance(std::move(plain));  // deletes current
}

// Opens the archive in a separate package first, so a failure leaves the earlier mount in place.
// The cache is cleared because its paths were found in the previous archive.
bool MPQFileUtils::createMPQ(const std::string& path) {
    if (!isFileExistOnDisk(path)) return false;
    auto package = std::make_unique<MPQPackage>();
    if (!package->open(path, false)) return false;
    package_ = std::move(package);
    archivePath_ = path;
    damageNoted_.store(false);
    std::lock_guard lock(cacheMutex_);
    cache_.clear();
    return true;
}

// Tries each search path in order and returns the first entry the archive holds. Only hits are
// cached, so a name that is missing is searched for again on each call.
std::string MPQFileUtils::getPathInPackage(const std::string& name) const {
    if (!package_ || name.empty()) return {};
    {
        std::lock_guard lock(cacheMutex_);
        if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    }
    const std::string& root = getDefaultResourceRootPath();
    std::vector<std::string> dirs = getSearchPaths();
    // A name that is already an archive path (as fullPathForFilename hands
    // out) is found as it stands, after the search paths.
    dirs.push_back("");
    for (std::string dir : dirs) {
        // Archive paths are relative to the resource root. With root "/res/", search path
        // "/res/ui/" and name "a.png", the candidate becomes "ui/a.png". No slash is added, so the
        // search path must end in one.
        if (!root.empty() && dir.compare(0, root.size(), root) == 0) dir.erase(0, root.size());
        std::string candidate = dir + name;
        if (package_->has_file(candidate)) {
            std::lock_guard lock(cacheMutex_);
            cache_.emplace(name, candidate);
            return candidate;
        }
    }
    return {};
}

std::string MPQFileUtils::fullPathForFilename(const std::string& filename) const {
    std::string inPackage = getPathInPackage(filename);
    return inPackage.empty() ? eng::FileUtils::fullPathForFilename(filename) : inPackage;
}

bool MPQFileUtils::isFileExist(const std::string& filename) const {
    // For root "/res/", the name "/res/ui/a.png" is looked up as "ui/a.png". A root of a single
    // character is left out of this step.
    if (!getPathInPackage(filename).empty()) return true;
    // A full path under the resource root names the archive entry below it.
    const std::string& root = getDefaultResourceRootPath();
    if (package_ && root.size() > 1 && filename.size() > root.size() && filename.compare(0, root.size(), root) == 0 &&
        package_->has_file(filename.substr(root.size())))
        return true;
    return eng::FileUtils::isFileExist(filename);
}

eng::Data MPQFileUtils::getDataFromMPQ(const std::string& name, std::uint32_t offset, std::uint32_t size) const {
    eng::Data out;
    std::string path = getPathInPackage(name);
    // Only a read of the whole file can point to damage; a partial read also fails when its offset
    // lies past the end.
    if (!path.empty() && !package_->read_file(path, &out, offset, size) && offset == 0 && size == 0) noteDamaged(path);
    return out;
}

void MPQFileUtils::noteDamaged(const std::string& path) const {
    // exchange lets one thread through and turns back the rest, until createMPQ resets the flag.
    if (damageNoted_.exchange(true)) return;
    // The copy beside its version file is copied again at the next start
    // once the version file is gone.
    std::filesystem::path version(archivePath_);
    version.replace_extension(".ver");
    // The order matters: the version file is removed only after the archive is known to lie in the
    // writable directory. The prefix test would accept any path if that directory were empty,
    // hence the extra condition.
    const bool recopy = eng::FileUtils::isFileExistOnDisk(version.string()) &&
                        archivePath_.rfind(getWritablePath(), 0) == 0 && !getWritablePath().empty() &&
                        eng::FileUtils::removeFile(version.string());
    larder::consoleLine("resource archive " + archivePath_ + ": " + path + " is damaged (it does not match its digest)" +
                        (recopy ? "; the archive is copied again from the package at the next start" : ""));
}

bool MPQFileUtils::getContents(const std::string& filename, eng::Data* out) const {
    out->clear();
    std::string path = getPathInPackage(filename);
    if (!path.empty()) {
        if (package_->read_file(path, out)) return true;
        noteDamaged(path);
    }
    // The engine's own resolution, not this class's: an archive path is not a disk path.
    return eng::FileUtils::readFileOnDisk(eng::FileUtils::fullPathForFilename(filename), out);
}

}  // namespace larder
