#pragma once
// The archive's version file ("data.ver"). Its first line is the version
// number, read as the C library's atoi reads it (text it cannot read counts
// as 0), so older readers still find it. The content build adds a second
// line: the MD5 of the archive the file was written with. The number orders
// releases (a patched archive carries a higher one than its package); the
// digest tells two builds of the same number apart, so that a rebuilt
// package replaces an extracted copy that still carries the old number.
#include <string>

namespace larder {

struct ArchiveVersion {
    int number = 0;
    std::string digest;  // 32 lowercase hexadecimal digits, or "" when absent

    static ArchiveVersion parse(const std::string& text);
    // "N\n" or "N\nDIGEST\n".
    static std::string format(int number, const std::string& digest = {});
};

// Whether the copy extracted into the writable directory must be replaced by
// the package's: it is older, or of the same number but from another build
// (the package names a digest the copy does not carry). A copy with a higher
// number (patched past the package) is kept.
bool isExtractedArchiveStale(const ArchiveVersion& packaged, const ArchiveVersion& extracted);

// The MD5 of a whole file on disk, as 32 lowercase hexadecimal digits; ""
// when it cannot be read.
std::string fileDigest(const std::string& path);

}  // namespace larder
