#pragma once
// File utilities with the resource archive in front of the disk: a name is
// looked up in the archive under each search path (made relative to the
// resource root), and only when no archive entry matches does the engine's
// own resolution (disk, package) run. Found archive paths are cached.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/MPQPackage.h"
#include "engine/core/FileUtils.h"

namespace larder {

class MPQFileUtils : public eng::FileUtils {
public:
    // Mounts the archive at path and installs the archive-backed utilities,
    // keeping the current resource root, search paths, writable and package
    // directories. When the archive is missing or does not open, the engine
    // keeps its own utilities and false is returned.
    static bool initMPQFileUtils(const std::string& path);
    // The installed instance, or null when no archive is mounted.
    static MPQFileUtils* getInstance();
    // Puts the engine's plain utilities back (tests and tools).
    static void uninstall();

    // The search paths of the game's archive, in order.
    static const std::vector<std::string>& gameSearchPaths();

    MPQFileUtils();
    ~MPQFileUtils() override;

    bool createMPQ(const std::string& path);
    const MPQPackage* getPackage() const { return package_.get(); }
    // The path the mounted archive was opened from.
    const std::string& getArchivePath() const { return archivePath_; }

    // The archive path a name resolves to, or "".
    std::string getPathInPackage(const std::string& name) const;

    std::string fullPathForFilename(const std::string& filename) const override;
    bool isFileExist(const std::string& filename) const override;
    bool getContents(const std::string& filename, eng::Data* out) const override;

    // The archive's bytes for a name (a part of a stored file with offset and
    // size), or empty when the archive does not hold it.
    eng::Data getDataFromMPQ(const std::string& name, std::uint32_t offset = 0, std::uint32_t size = 0) const;

private:
    // A file of the archive that does not read whole: said once; a copy in
    // the writable directory loses its version file, so the next start
    // copies the archive again.
    void noteDamaged(const std::string& path) const;

    std::unique_ptr<MPQPackage> package_;
    std::string archivePath_;
    mutable std::atomic<bool> damageNoted_{false};
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, std::string> cache_;
};

}  // namespace larder
