/*
 * Derives the paths of the files beside an archive and turns name-table text into a list of names.
 * readNameTable loads the whole file and hands it to parseNameTable, putting the path before any
 * parse error. Block numbers and digests are checked for shape and then dropped, so a name's place
 * in the list comes from line order alone.
 */
#include "archive/NameTable.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace larder {

std::string siblingFileName(const std::string& archivePath, std::string_view extension) {
    std::size_t slash = archivePath.rfind('/');
    std::size_t dot = archivePath.rfind('.');
    // A dot in a directory name is not the archive's extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return archivePath + "." + std::string(extension);
    // For "a/b.mpq" dot is 3, so the first four characters, "a/b.", stay and the extension
    // follows.
    return archivePath.substr(0, dot + 1) + std::string(extension);
}

std::string getNameTableFileName(const std::string& archivePath) { return siblingFileName(archivePath, "name"); }
std::string getLogFileName(const std::string& archivePath) { return siblingFileName(archivePath, "log"); }

bool parseNameTable(std::string_view text, std::vector<std::string>* names, std::string* error) {
    names->clear();
    std::size_t pos = 0;
    int lineNo = 0;
    auto bad = [&](const char* why) {
        if (error != nullptr) *error = fmt::format("line {}: {}", lineNo, why);
        return false;
    };
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines add no name but were counted above, so line numbers in errors match the
        // file.
        if (line.empty()) continue;
        if (line.substr(0, 4) != "idx:") return bad("does not start with idx:");
        std::size_t i = 4;
        std::size_t digits = 0;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i, ++digits;
        if (digits == 0 || digits > 9) return bad("bad block number");
        // i never passes the end of line, so substr cannot throw; a line cut short gives a shorter
        // piece that fails the comparison.
        if (line.substr(i, 5) != ",md5:") return bad("missing md5");
        i += 5;
        if (line.size() < i + 32) return bad("md5 shorter than 32 digits");
        for (std::size_t k = i; k < i + 32; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(line[k]))) return bad("md5 is not hexadecimal");
        i += 32;
        if (line.substr(i, 6) != ",file:") return bad("missing file name");
        i += 6;
        while (i < line.size() && line[i] == ' ') ++i;
        // A line ending right after ",file:" adds an empty name, which keeps later names at their
        // positions.
        names->emplace_back(line.substr(i));
    }
    return true;
}

bool readNameTable(const std::string& path, std::vector<std::string>* names, std::string* error) {
    names->clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) *error = fmt::format("{}: cannot open", path);
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    if (!parseNameTable(text, names, &why)) {
        if (error != nullptr) *error = fmt::format("{}: {}", path, why);
        return false;
    }
    return true;
}

}  // namespace larder
