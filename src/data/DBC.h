#pragma once
// One loaded data table: a grid of 8-byte cells over a single buffer holding
// the whole file, with strings used in place. Lookups by (row, column) are
// arithmetic; lookups by key go through an ordered index of the first column.
//
// File layout (little-endian): magic, columnCount, rowCount, stringBlockSize
// (4 bytes each), one 32-bit type per column (1 = string, else number),
// rowCount x columnCount cells of 8 bytes, the string block, and for signed
// tables a trailing 32-digit MD5 over the rest of the file and the signing key.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace larder {

class DBC {
public:
    static constexpr std::uint32_t kMagicPlain = 0xDDBBCC00u;
    static constexpr std::uint32_t kMagicSigned = 0xDDBBCC01u;
    static constexpr std::size_t kHeaderSize = 16;
    static constexpr std::size_t kDigestSize = 32;
    // Column types written by the table builder; the reader only tells
    // strings from numbers.
    static constexpr std::int32_t kTypeInteger = 0;
    static constexpr std::int32_t kTypeString = 1;
    static constexpr std::int32_t kTypeReal = 2;

    // One cell. Numbers are read from the stored bytes; in a string column the
    // loader has replaced the stored offset by a pointer to the text, so
    // toString() is only meaningful on cells of string columns.
    struct DBC_FIELD {
        std::int32_t toInt() const { return static_cast<std::int32_t>(bits_ & 0xFFFFFFFFu); }
        std::int64_t toInt64() const { return static_cast<std::int64_t>(bits_); }
        double toDouble() const {
            double d;
            std::memcpy(&d, &bits_, sizeof d);
            return d;
        }
        const char* toString() const {
            const char* s;
            std::memcpy(&s, &bits_, sizeof s);
            return s;
        }

    private:
        friend class DBC;
        std::uint64_t bits_;
    };
    static_assert(sizeof(DBC_FIELD) == 8);

    DBC() = default;
    explicit DBC(const char* fileName);
    DBC(const DBC&) = delete;
    DBC& operator=(const DBC&) = delete;

    // Loads a table through the file utilities (the archive first, then disk).
    // A missing, short, unsigned-where-signed or inconsistent file leaves the
    // table empty.
    void readDataFromFile(const char* fileName);
    // Loads a table from bytes already in memory (copied).
    bool readDataFromBytes(const void* bytes, std::size_t size);

    // The next n bytes of the file, or null when fewer than n remain.
    const std::uint8_t* readData(unsigned n);

    const DBC_FIELD* search(int row, int column) const;
    const DBC_FIELD* search(int key) const;
    void createIndex();
    void dump() const {}

    // The text of a string cell, or null when the cell is absent or its column
    // is not a string column.
    const char* getString(int row, int column) const;

    bool isSigned() const { return signed_; }
    bool isLoaded() const { return loaded_; }
    // Why the last load left the table empty ("" after a good load), for tools.
    const char* getLoadError() const { return loadError_; }
    int getColumnCount() const { return columnCount_; }
    int getRowCount() const { return rowCount_; }
    std::int32_t getColumnType(int column) const;
    const char* getFileName() const { return fileName_.c_str(); }
    // The string block as loaded (for tools that print a table back).
    const char* getStringBlock() const { return strings_; }
    std::size_t getStringBlockSize() const { return stringBlockSize_; }

private:
    void clear();
    bool parse(std::size_t size);

    bool signed_ = false;
    bool loaded_ = false;
    const char* loadError_ = "";
    std::string fileName_;
    const std::uint8_t* bytes_ = nullptr;
    DBC_FIELD* cells_ = nullptr;
    const char* strings_ = nullptr;
    std::uint32_t cursor_ = 0;
    std::int32_t columnCount_ = 0;
    std::int32_t rowCount_ = 0;
    std::size_t stringBlockSize_ = 0;
    std::size_t size_ = 0;
    std::vector<std::int32_t> columnTypes_;
    std::map<std::int32_t, const DBC_FIELD*> index_;
    // The file, placed so that the cells land on an 8-byte boundary.
    std::unique_ptr<std::uint64_t[]> data_;
};

}  // namespace larder
