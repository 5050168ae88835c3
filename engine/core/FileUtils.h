#pragma once
// File access for every loader. Names are resolved against the search paths
// (relative ones under the default resource root); the resolution is cached.
// The instance is replaceable, so the game can put its archive in front of
// the disk (a subclass overrides the three virtual readers) and every loader
// follows without knowing.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

using Data = std::vector<std::uint8_t>;

class FileUtils {
public:
    static FileUtils* getInstance();
    // Installs a replacement (the engine owns it from then on); null restores the plain one.
    static void setInstance(std::unique_ptr<FileUtils> replacement);

    FileUtils();
    virtual ~FileUtils();

    // Where relative search paths and names are looked up; ends with '/'.
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return defaultRoot_; }
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // The directory the game may write (profile, extracted archive); ends with '/'.
    void setWritablePath(const std::string& path);
    const std::string& getWritablePath() const { return writablePath_; }
    // What the application package ships (a folder on the desktop); ends with '/'.
    void setPackagePath(const std::string& path);
    const std::string& getPackagePath() const { return packagePath_; }

    // The full path a name resolves to, or "" when no search path has it.
    virtual std::string fullPathForFilename(const std::string& filename) const;
    virtual bool isFileExist(const std::string& filename) const;
    // Reads a whole file; false when it is absent or unreadable (out is cleared).
    virtual bool getContents(const std::string& filename, Data* out) const;

    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    // Writes atomically: beside the target, flushed, then renamed over it.
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;

    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    static bool isFileExistOnDisk(const std::string& fullPath);
    static bool isDirectoryExist(const std::string& fullPath);
    static bool createDirectory(const std::string& fullPath);  // with parents
    static bool removeFile(const std::string& fullPath);
    static bool renameFile(const std::string& from, const std::string& to);
    static long getFileSize(const std::string& fullPath);  // -1 when absent
    // Reads a whole file by its full path on disk; false when absent or unreadable.
    static bool readFileOnDisk(const std::string& fullPath, Data* out);

    void purgeCachedEntries();

protected:
    static std::string withSlash(const std::string& path);

private:
    mutable std::mutex mutex_;
    std::string defaultRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    std::string packagePath_;
    mutable std::unordered_map<std::string, std::string> fullPathCache_;
};

}  // namespace eng
