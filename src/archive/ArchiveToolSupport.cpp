/*
 * Keeps block names in a list indexed like the block table, compares blocks and paths, and reports
 * progress. Failures to find a name give an empty string rather than an error.
 */
#include "archive/ArchiveToolSupport.h"

#include <cstring>
#include <filesystem>

#include "archive/NameTable.h"
#include "engine/core/FileUtils.h"

namespace larder {

namespace archive_tools {

bool loadNames(const std::string& archivePath, std::vector<std::string>* names, std::string* error) {
    std::string path = getNameTableFileName(archivePath);
    names->clear();
    if (!eng::FileUtils::isFileExistOnDisk(path)) return true;
    return readNameTable(path, names, error);
}

std::string nameOf(const std::vector<std::string>& names, std::uint32_t blockIndex) {
    return blockIndex < names.size() ? names[blockIndex] : std::string();
}

void setName(std::vector<std::string>* names, std::uint32_t blockIndex, const std::string& name) {
    // Setting index 5 in an empty list makes six entries, the first five blank.
    if (names->size() <= blockIndex) names->resize(blockIndex + 1);
    (*names)[blockIndex] = name;
}

bool sameFile(const MpqBlock& a, const MpqBlock& b) {
    return std::memcmp(a.md5, b.md5, sizeof a.md5) == 0 && a.storedSize == b.storedSize;
}

bool samePath(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Two existing files are compared by identity, so links to one file match. Otherwise the
    // normalised absolute text decides: "a/../b" equals "b".
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

std::string clash(const std::vector<std::string>& written, const std::vector<std::string>& read) {
    for (const std::string& w : written)
        for (const std::string& r : read)
            if (samePath(w, r)) return w;
    return {};
}

void setProgress(CProgressData* p, int total, int done) {
    if (p == nullptr) return;
    // A negative total leaves the stored total alone and moves done only.
    if (total >= 0) p->total.store(total);
    p->done.store(done);
}

}  // namespace archive_tools

}  // namespace larder
