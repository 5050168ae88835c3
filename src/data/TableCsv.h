#pragma once
// Data tables from and to their CSV source. The first row names each column
// and its type, "name:type" with type integer, real or string; the first
// column is the integer key. Strings follow the usual CSV quoting (a field
// with a comma, quote or line break is quoted, quotes doubled).
//
// The column names travel inside the table, as the last strings of the string
// block after a "#columns" marker, so that a dump gives the source back; the
// game's reader ignores strings no cell points at.
#include <cstdint>
#include <string>
#include <vector>

#include "data/DBC.h"

namespace larder {

struct TableBuildResult {
    bool ok = false;
    std::string error;  // "FILE:LINE:COLUMN: message" when not ok
    std::vector<std::uint8_t> bytes;
};

// sourceName is only used in messages.
TableBuildResult buildTableFromCsv(const std::string& csv, const std::string& sourceName, bool sign);

// Prints a loaded table back as CSV in the form buildTableFromCsv reads:
// integers in decimal, reals in their shortest exact form with a decimal
// point, strings quoted only when needed, lines ending in "\n". Columns of a
// table built elsewhere without names are called c0, c1, ...
std::string dumpTableAsCsv(const DBC& table);

}  // namespace larder
