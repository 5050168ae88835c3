/*
 * Handles a small version text, a number line and an optional md5 line, and uses it to decide
 * whether an extracted archive must be replaced. fileDigest computes an md5 for a file.
 */
#include "archive/ArchiveVersion.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "util/Md5.h"

namespace larder {

namespace {
bool isDigest(const std::string& s) {
    if (s.size() != 32) return false;
    // Uppercase is refused because digests are compared as plain strings.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}
}  // namespace

ArchiveVersion ArchiveVersion::parse(const std::string& text) {
    ArchiveVersion v;
    // Text without a leading number gives 0.
    v.number = std::atoi(text.c_str());
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) {
        const std::size_t next = text.find('\n', end + 1);
        std::string line = trimmed(text.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1));
        // Anything but a digest on the second line is not one: the file then
        // says nothing about which build it came from.
        if (isDigest(line)) v.digest = line;
    }
    return v;
}

std::string ArchiveVersion::format(int number, const std::string& digest) {
    std::string out = std::to_string(number) + "\n";
    if (!digest.empty()) out += digest + "\n";
    return out;
}

bool isExtractedArchiveStale(const ArchiveVersion& packaged, const ArchiveVersion& extracted) {
    // A higher extracted number is kept: packaged 3 against extracted 5 is not stale, 5 against 3
    // is.
    if (extracted.number != packaged.number) return extracted.number < packaged.number;
    // With equal numbers the digest decides, but a packaged version without one cannot make the
    // copy stale.
    return !packaged.digest.empty() && extracted.digest != packaged.digest;
}

std::string fileDigest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    larder::Md5Builder md5;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually falls short and ends the loop, yet its bytes still count.
        if (in.gcount() > 0) md5.add(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return {};
    return md5.hex();
}

}  // namespace larder
