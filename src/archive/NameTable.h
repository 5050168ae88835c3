#pragma once
// The name table beside an archive: one line per block, in block order,
// "idx:%04d,md5:%s,file: %s\n". It gives the tools names for blocks, which
// the archive itself only knows by hash.
#include <string>
#include <string_view>
#include <vector>

namespace larder {

// "dir/data.mpq" -> "dir/data.name". Only a dot in the last path component
// counts; a name without one gets ".name" appended.
std::string getNameTableFileName(const std::string& archivePath);
// The same for the tools' log: "dir/data.log".
std::string getLogFileName(const std::string& archivePath);
std::string siblingFileName(const std::string& archivePath, std::string_view extension);

// Reads names in line order. False (with a message naming the line) when the
// file cannot be read or a line is malformed; names then holds the lines
// before the bad one.
bool readNameTable(const std::string& path, std::vector<std::string>* names, std::string* error = nullptr);
// Parses name-table text; the same rules as readNameTable.
bool parseNameTable(std::string_view text, std::vector<std::string>* names, std::string* error = nullptr);

}  // namespace larder
