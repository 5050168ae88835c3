#pragma once
// Pieces the differ and the patcher share: their log, the name lists and
// the checks that keep their outputs off their inputs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/printf.h>

#include "archive/MPQPackage.h"
#include "archive/ProgressData.h"

namespace larder {

namespace archive_tools {
constexpr std::uint32_t N = MPQPackage::kHashTableCount;

// A log file written line by line with printf-style formats; a null path writes nothing.
struct Log {
    std::FILE* f = nullptr;
    explicit Log(const std::string& path) : f(path.empty() ? nullptr : std::fopen(path.c_str(), "w")) {}
    ~Log() {
        if (f != nullptr) std::fclose(f);
    }
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    template <typename... Args>
    void write(const char* format, const Args&... args) {
        if (f != nullptr) std::fputs(fmt::sprintf(format, args...).c_str(), f);
    }
};

// A missing name table means no names; a damaged one is an error.
bool loadNames(const std::string& archivePath, std::vector<std::string>* names, std::string* error);
std::string nameOf(const std::vector<std::string>& names, std::uint32_t blockIndex);
void setName(std::vector<std::string>* names, std::uint32_t blockIndex, const std::string& name);
// Same md5 and stored size: the file did not change.
bool sameFile(const MpqBlock& a, const MpqBlock& b);
// Whether two paths name the same file (existing or not).
bool samePath(const std::string& a, const std::string& b);
// The first file that would be written over one that is read, or "".
std::string clash(const std::vector<std::string>& written, const std::vector<std::string>& read);
void setProgress(CProgressData* p, int total, int done);
}  // namespace archive_tools

}  // namespace larder
