/*
 * Resolves names to full paths, reads and writes whole files, and holds the shared instance. A
 * read by name passes through fullPathForFilename, which tries the cache and then the directories
 * in order, and ends in readFileOnDisk. The mutex guards the path settings and the cache. Setters
 * that change where names resolve clear the cache, since an entry holds only for the directories
 * it was found under. Misses are not cached, so a file that appears later is found.
 */
#include "engine/core/FileUtils.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace eng {
namespace {
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

// One write may take fewer bytes than asked, so the loop moves on by the count taken: if 4 of 10
// bytes go out, p advances by 4 and n drops to 6. With n at 0 it succeeds without a call.
bool writeAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}
}  // namespace

// Builds a plain instance on demand, also after setInstance(nullptr), and then with default paths.
// Pointers fetched earlier dangle once setInstance replaces the object, so fetch it anew instead
// of storing it.
FileUtils* FileUtils::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<FileUtils>();
    return slot.get();
}

void FileUtils::setInstance(std::unique_ptr<FileUtils> replacement) { instanceSlot() = std::move(replacement); }

FileUtils::FileUtils() {
    // The error_code overload does not throw. If the working directory can't be read, the path is
    // empty and withSlash leaves it so.
    std::error_code ec;
    defaultRoot_ = withSlash(std::filesystem::current_path(ec).string());
    writablePath_ = defaultRoot_;
    packagePath_ = defaultRoot_;
}

FileUtils::~FileUtils() = default;

// An empty path stays empty because it stands for the resource root in the search list; "/" would
// turn it into the root of the file system.
std::string FileUtils::withSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + '/';
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    defaultRoot_ = withSlash(path);
    fullPathCache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    for (const auto& p : paths) searchPaths_.push_back(withSlash(p));
    fullPathCache_.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(mutex_);
    std::string p = withSlash(path);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
    fullPathCache_.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard lock(mutex_);
    writablePath_ = withSlash(path);
}

void FileUtils::setPackagePath(const std::string& path) {
    std::lock_guard lock(mutex_);
    packagePath_ = withSlash(path);
}

// Needed after removeFile or renameFile: they are static and can't reach the cache, which may
// still name the old path.
void FileUtils::purgeCachedEntries() {
    std::lock_guard lock(mutex_);
    fullPathCache_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    // Absolute names skip both the search paths and the cache, and are checked on disk each time.
    if (isAbsolutePath(filename)) return isFileExistOnDisk(filename) ? filename : std::string();
    std::lock_guard lock(mutex_);
    // A hit is returned without looking at the disk again.
    if (auto it = fullPathCache_.find(filename); it != fullPathCache_.end()) return it->second;
    // The resource root itself is looked at last: names given from the root
    // ("extres/enter.png") keep resolving once the game's folders are set.
    std::vector<std::string> dirs = searchPaths_;
    // With root "/g/" and search path "res/", "a.png" is tried as "/g/res/a.png" and then
    // "/g/a.png". An empty entry already in the list keeps its own place.
    if (std::find(dirs.begin(), dirs.end(), std::string()) == dirs.end()) dirs.push_back("");
    for (const auto& dir : dirs) {
        std::string base = isAbsolutePath(dir) ? dir : defaultRoot_ + dir;
        std::string candidate = base + filename;
        if (isFileExistOnDisk(candidate)) {
            fullPathCache_.emplace(filename, candidate);
            return candidate;
        }
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

bool FileUtils::getContents(const std::string& filename, Data* out) const {
    // An unresolved name becomes an empty path, which readFileOnDisk refuses after clearing out.
    return readFileOnDisk(fullPathForFilename(filename), out);
}

bool FileUtils::readFileOnDisk(const std::string& path, Data* out) {
    out->clear();
    if (path.empty()) return false;
    // Opening at the end lets tellg report the size before the buffer is allocated.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    out->resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file skips the read and counts as success with no data.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out->data()), size)) {
        out->clear();
        return false;
    }
    return true;
}

// A missing file and an empty one both give empty data here; use getContents to tell them apart.
Data FileUtils::getDataFromFile(const std::string& filename) const {
    Data d;
    getContents(filename, &d);
    return d;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    Data d = getDataFromFile(filename);
    return std::string(d.begin(), d.end());
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const {
    std::string tmp = fullPath + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The data is flushed before the rename, or a crash could leave the final name pointing at
    // incomplete contents.
    bool ok = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when writing
    // failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = std::filesystem::path(fullPath).parent_path().string();
    // A bare file name has no parent part, so the current directory is synced. Failure here does
    // not change the result, as the file is already in place.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // The new file may sit in an earlier search directory than a path already cached for the same
    // name.
    std::lock_guard lock(mutex_);
    fullPathCache_.clear();
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeDataToFile(Data(text.begin(), text.end()), fullPath);
}

// stat follows symbolic links, so a link to a regular file counts, while a directory does not.
bool FileUtils::isFileExistOnDisk(const std::string& fullPath) {
    struct stat st{};
    return ::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& fullPath) {
    struct stat st{};
    return ::stat(fullPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& fullPath) {
    std::error_code ec;
    std::filesystem::create_directories(fullPath, ec);
    // Checking the outcome makes a directory that already existed count as success.
    return isDirectoryExist(fullPath);
}

bool FileUtils::removeFile(const std::string& fullPath) { return ::unlink(fullPath.c_str()) == 0; }

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

long FileUtils::getFileSize(const std::string& fullPath) {
    struct stat st{};
    if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long>(st.st_size);
}

}  // namespace eng
