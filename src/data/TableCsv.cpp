/*
 * Turns CSV text into the bytes of a binary table, and a loaded table back into CSV. Building
 * splits the text into fields with their positions, checks the header, converts each cell to 64
 * bits, then writes the header, column types, cells and string block, followed by a digest when
 * signed. The first error ends the build and is reported with its place in the source. String
 * cells hold offsets into the string block, and the column names sit at its end, where the dump
 * looks for them.
 */
#include "data/TableCsv.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "larder_settings.h"
#include "util/Md5.h"

namespace larder {

namespace {
// The # can't occur in a name that validName accepts, so no column can be named like the marker.
constexpr const char* kColumnsMarker = "#columns";

// One cell's text after unquoting, with the place where it started, so that later checks can still
// point into the source.
struct Field {
    std::string text;
    int line = 0;
    int column = 0;  // 1-based field number
};

// Splits CSV text into records of fields, remembering where each field starts.
// Returns false with a message on an unterminated quote or text after a quote.
bool splitCsv(const std::string& csv, std::vector<std::vector<Field>>* records, int* errLine, int* errColumn,
              std::string* message) {
    std::size_t i = 0, n = csv.size();
    int line = 1;
    while (i < n) {
        // Skip blank lines between records.
        if (csv[i] == '\n') {
            // A blank line makes no record but still counts, which keeps the line numbers in
            // messages right.
            ++line;
            ++i;
            continue;
        }
        if (csv[i] == '\r' && i + 1 < n && csv[i + 1] == '\n') {
            ++line;
            i += 2;
            continue;
        }
        std::vector<Field> record;
        bool endOfRecord = false;
        while (!endOfRecord) {
            Field f;
            f.line = line;
            f.column = static_cast<int>(record.size()) + 1;
            if (i < n && csv[i] == '"') {
                ++i;
                bool closed = false;
                while (i < n) {
                    char c = csv[i];
                    if (c == '"') {
                        // A doubled quote stands for one quote character and doesn't close the
                        // field.
                        if (i + 1 < n && csv[i + 1] == '"') {
                            f.text.push_back('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // A quoted field may span lines; its line breaks stay in the text and must be
                    // counted for the fields after it.
                    if (c == '\n') ++line;
                    f.text.push_back(c);
                    ++i;
                }
                if (!closed) {
                    *errLine = f.line;
                    *errColumn = f.column;
                    *message = "unterminated quoted field";
                    return false;
                }
                if (i < n && csv[i] != ',' && csv[i] != '\n' && csv[i] != '\r') {
                    *errLine = line;
                    *errColumn = f.column;
                    *message = "text after the closing quote";
                    return false;
                }
            } else {
                // A '\r' ends an unquoted field only as part of "\r\n"; alone it is kept as text.
                while (i < n && csv[i] != ',' && csv[i] != '\n' && !(csv[i] == '\r' && i + 1 < n && csv[i + 1] == '\n')) {
                    if (csv[i] == '"') {
                        *errLine = line;
                        *errColumn = f.column;
                        *message = "quote inside an unquoted field";
                        return false;
                    }
                    f.text.push_back(csv[i]);
                    ++i;
                }
            }
            record.push_back(std::move(f));
            // The last record needs no line break. After a trailing comma the loop runs once more
            // and adds an empty field, so "1," at the end of the input gives two fields.
            if (i >= n) {
                endOfRecord = true;
            } else if (csv[i] == ',') {
                ++i;
            } else {  // line break
                i += csv[i] == '\r' ? 2 : 1;
                ++line;
                endOfRecord = true;
            }
        }
        records->push_back(std::move(record));
    }
    return true;
}

// Accepts a letter or underscore followed by letters, digits and underscores. An empty name is
// refused before s[0] is read.
bool validName(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Writes the lowest byte first whatever the machine's own byte order: 0x01020304 becomes 04 03 02
// 01.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
void put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// Quotes a field only when splitCsv would otherwise misread it: a"b becomes "a""b", while plain
// text, even when empty, stays as it is.
std::string csvField(const char* text) {
    std::string_view s(text);
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Appends ".0" to a whole number, so 3 prints as 3.0. Texts with an exponent, such as 1e+20, are
// left alone, since a suffix there would make them unreadable as numbers.
std::string realText(double d) {
    std::string s = fmt::format("{}", d);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";  // n: inf, nan
    return s;
}
}  // namespace

TableBuildResult buildTableFromCsv(const std::string& csv, const std::string& sourceName, bool sign) {
    TableBuildResult result;
    // Every error leaves through here, so a failed result has no bytes and a message with its
    // position.
    auto fail = [&](int line, int column, const std::string& message) {
        result.ok = false;
        result.bytes.clear();
        result.error = fmt::format("{}:{}:{}: {}", sourceName, line, column, message);
        return result;
    };
    std::vector<std::vector<Field>> records;
    int errLine = 0, errColumn = 0;
    std::string message;
    if (!splitCsv(csv, &records, &errLine, &errColumn, &message)) return fail(errLine, errColumn, message);
    if (records.empty()) return fail(1, 1, "no header row (name:type for each column)");

    const std::vector<Field>& header = records[0];
    std::vector<std::int32_t> types;
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const Field& f : header) {
        // Splits at the last colon: "a:b:real" gives the name "a:b", which validName then refuses.
        std::size_t colon = f.text.rfind(':');
        if (colon == std::string::npos) return fail(f.line, f.column, fmt::format("header '{}' is not name:type", f.text));
        std::string name = f.text.substr(0, colon), type = f.text.substr(colon + 1);
        if (!validName(name)) return fail(f.line, f.column, fmt::format("bad column name '{}'", name));
        if (!seen.insert(name).second) return fail(f.line, f.column, fmt::format("column '{}' named twice", name));
        if (type == "integer")
            types.push_back(DBC::kTypeInteger);
        else if (type == "real")
            types.push_back(DBC::kTypeReal);
        else if (type == "string")
            types.push_back(DBC::kTypeString);
        else
            return fail(f.line, f.column, fmt::format("unknown type '{}' (integer, real or string)", type));
        names.push_back(name);
    }
    // types[0] exists, because splitCsv gives each record at least one field.
    if (types[0] != DBC::kTypeInteger) return fail(header[0].line, 1, "the first column is the key and must be integer");

    const std::size_t C = types.size();
    const std::size_t R = records.size() - 1;
    // Keeps the cell block, 8 * C * R bytes, within a signed 32-bit size. Dividing instead of
    // multiplying avoids overflow in the check itself; with 4 columns the limit is 2147483647 / 32
    // = 67108863 rows.
    if (R > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) / (8 * C))
        return fail(records.back()[0].line, 1, "too many rows");

    // Cells of all rows in order, each 64 bits wide whatever its type: an integer, the bits of a
    // double or a string offset.
    std::vector<std::uint64_t> cells;
    cells.reserve(R * C);
    std::string strings;
    std::unordered_map<std::string, std::uint32_t> stringOffsets;
    // The reader keeps only the last row of a key; in a source a repeated
    // key is a slip that would silently drop the earlier row.
    std::unordered_map<std::int64_t, int> keyLines;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::vector<Field>& rec = records[r];
        // The column reported is the first missing or first surplus field: under a header of 3, a
        // row of 2 fields reports column 3 and a row of 5 reports column 4.
        if (rec.size() != C)
            return fail(rec[0].line, static_cast<int>(std::min(rec.size(), C)) + 1,
                        fmt::format("row has {} fields, the header {}", rec.size(), C));
        for (std::size_t c = 0; c < C; ++c) {
            const Field& f = rec[c];
            const char* b = f.text.data();
            const char* e = b + f.text.size();
            if (types[c] == DBC::kTypeInteger) {
                std::int64_t v = 0;
                auto [p, ec] = std::from_chars(b, e, v);
                // p != e refuses trailing text such as "12a", and ec covers values out of range.
                // from_chars skips no leading spaces, so " 12" is refused too.
                if (f.text.empty() || ec != std::errc() || p != e)
                    return fail(f.line, f.column, fmt::format("'{}' is not an integer", f.text));
                if (c == 0) {
                    // Keys are compared by value, not by text, so 7 and 07 count as the same key.
                    auto [it, fresh] = keyLines.emplace(v, f.line);
                    if (!fresh)
                        return fail(f.line, f.column, fmt::format("key {} already used on line {}", v, it->second));
                }
                // A negative value keeps its two's complement bits in the unsigned cell.
                cells.push_back(static_cast<std::uint64_t>(v));
            } else if (types[c] == DBC::kTypeReal) {
                double v = 0;
                auto [p, ec] = std::from_chars(b, e, v);
                if (f.text.empty() || ec != std::errc() || p != e)
                    return fail(f.line, f.column, fmt::format("'{}' is not a real number", f.text));
                std::uint64_t bits;
                // Copies the bit pattern; a cast would convert the value and lose the fraction.
                std::memcpy(&bits, &v, sizeof bits);
                cells.push_back(bits);
            } else {
                // Strings in the block end at their first NUL, so one inside the text would cut it
                // short when read.
                if (f.text.find('\0') != std::string::npos)
                    return fail(f.line, f.column, "string holds a NUL byte");
                // Equal texts share one entry: the cells "ab", "c", "ab" get the offsets 0, 3 and
                // 0.
                auto it = stringOffsets.find(f.text);
                std::uint32_t offset;
                if (it != stringOffsets.end()) {
                    offset = it->second;
                } else {
                    // Checked before appending, so that the offset still fits when it is narrowed
                    // to 32 bits.
                    if (strings.size() + f.text.size() + 1 > std::numeric_limits<std::uint32_t>::max() / 2)
                        return fail(f.line, f.column, "string block too large");
                    offset = static_cast<std::uint32_t>(strings.size());
                    strings.append(f.text).push_back('\0');
                    stringOffsets.emplace(f.text, offset);
                }
                cells.push_back(offset);
            }
        }
    }
    // Appended without going through stringOffsets: the names must be the last strings, in column
    // order, even when a cell has the same text. This must also come before the block's size is
    // written.
    strings.append(kColumnsMarker).push_back('\0');
    for (const std::string& name : names) strings.append(name).push_back('\0');

    std::vector<std::uint8_t>& out = result.bytes;
    out.reserve(DBC::kHeaderSize + 4 * C + 8 * cells.size() + strings.size() + DBC::kDigestSize);
    // The order of these writes is the file format: four 32-bit header values, one type per
    // column, the cells row by row, then the strings.
    put32(out, sign ? DBC::kMagicSigned : DBC::kMagicPlain);
    put32(out, static_cast<std::uint32_t>(C));
    put32(out, static_cast<std::uint32_t>(R));
    put32(out, static_cast<std::uint32_t>(strings.size()));
    for (std::int32_t t : types) put32(out, static_cast<std::uint32_t>(t));
    for (std::uint64_t v : cells) put64(out, v);
    out.insert(out.end(), strings.begin(), strings.end());
    // The digest covers every byte written so far and then the key without its terminating NUL, so
    // nothing may be added to the table after this. It is stored as hex text.
    if (sign) {
        std::string digest = larder::Md5Builder()
                                 .add(out.data(), out.size())
                                 .add(larder::settings::kTableSignKey, sizeof larder::settings::kTableSignKey - 1)
                                 .hex();
        out.insert(out.end(), digest.begin(), digest.end());
    }
    result.ok = true;
    return result;
}

std::string dumpTableAsCsv(const DBC& table) {
    const int C = table.getColumnCount();
    std::vector<std::string> names(static_cast<std::size_t>(C));
    // These names stay in place when the string block holds no usable ones.
    for (int c = 0; c < C; ++c) names[static_cast<std::size_t>(c)] = fmt::format("c{}", c);

    // Column names: the strings after the last "#columns" marker, when there
    // are exactly as many as columns.
    const char* block = table.getStringBlock();
    std::size_t size = table.getStringBlockSize();
    // The walk below relies on a NUL at the end of the block; without it the last string_view
    // would read beyond.
    if (block != nullptr && size > 0 && block[size - 1] == '\0') {
        std::vector<std::string_view> all;
        for (std::size_t i = 0; i < size;) {
            std::string_view s(block + i);
            all.push_back(s);
            i += s.size() + 1;
        }
        // With 2 columns the last three strings must be the marker and the two names, so the
        // marker is looked for at size - 3 and the names at size - 2 and size - 1. Counting from
        // the end means that an earlier cell text equal to the marker does no harm.
        if (all.size() >= static_cast<std::size_t>(C) + 1 &&
            all[all.size() - static_cast<std::size_t>(C) - 1] == kColumnsMarker) {
            for (int c = 0; c < C; ++c)
                names[static_cast<std::size_t>(c)] = std::string(all[all.size() - static_cast<std::size_t>(C - c)]);
        }
    }

    std::string out;
    for (int c = 0; c < C; ++c) {
        std::int32_t t = table.getColumnType(c);
        // A type that is neither string nor real is printed as integer, and the cell loop below
        // makes the same choice.
        const char* type = t == DBC::kTypeString ? "string" : t == DBC::kTypeReal ? "real" : "integer";
        out += fmt::format("{}{}:{}", c ? "," : "", names[static_cast<std::size_t>(c)], type);
    }
    out += '\n';
    for (int r = 0; r < table.getRowCount(); ++r) {
        for (int c = 0; c < C; ++c) {
            if (c) out += ',';
            const DBC::DBC_FIELD* cell = table.search(r, c);
            std::int32_t t = table.getColumnType(c);
            // Each type needs its own accessor, because the cell itself is just 64 bits and only
            // the column says how to read them.
            if (t == DBC::kTypeString)
                out += csvField(cell->toString());
            else if (t == DBC::kTypeReal)
                out += realText(cell->toDouble());
            else
                out += fmt::format("{}", cell->toInt64());
        }
        out += '\n';
    }
    return out;
}

}  // namespace larder
