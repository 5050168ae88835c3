/*
 * Loads a binary table into one aligned buffer and answers lookups from it in place.
 * readDataFromFile fetches the bytes, readDataFromBytes copies them, and parse checks signature
 * and sizes before it takes the sections in file order through readData. It then indexes the rows
 * by their first column and turns string offsets into pointers. Cells, index entries and strings
 * point into data_, so whatever a lookup returned must not be used after the next load. A refused
 * table ends up empty, with the reason in loadError_.
 */
#include "data/DBC.h"

#include <bit>
#include <limits>
#include <string_view>

#include "engine/core/FileUtils.h"
#include "larder_settings.h"
#include "util/Md5.h"

namespace larder {

static_assert(std::endian::native == std::endian::little, "tables are read in place as little-endian cells");

namespace {
// Builds the value byte by byte, so p needs no alignment; the caller's raw input is read this way
// before it is copied.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Has static lifetime, so cells can point at it for as long as they like.
const char kEmptyText[] = "";
}  // namespace

DBC::DBC(const char* fileName) { readDataFromFile(fileName); }

// fileName_ is left out on purpose of the reset: readDataFromBytes clears again after
// readDataFromFile has stored the name.
void DBC::clear() {
    signed_ = false;
    loaded_ = false;
    loadError_ = "";
    bytes_ = nullptr;
    cells_ = nullptr;
    strings_ = nullptr;
    cursor_ = 0;
    columnCount_ = 0;
    rowCount_ = 0;
    stringBlockSize_ = 0;
    size_ = 0;
    columnTypes_.clear();
    index_.clear();
    data_.reset();
}

void DBC::readDataFromFile(const char* fileName) {
    clear();
    if (fileName == nullptr || *fileName == '\0') return;
    fileName_ = fileName;
    eng::Data bytes;
    if (!eng::FileUtils::getInstance()->getContents(fileName, &bytes)) {
        loadError_ = "file not found";
        return;
    }
    readDataFromBytes(bytes.data(), bytes.size());
}

bool DBC::readDataFromBytes(const void* bytes, std::size_t size) {
    clear();
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    if (in == nullptr || size < kHeaderSize) {
        loadError_ = "shorter than the 16-byte header";
        return false;
    }
    // cursor_ and the section sizes passed to readData are 32 bits wide, so a larger buffer could
    // not be walked.
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        loadError_ = "larger than 4 GiB";
        return false;
    }
    // Cells start at 16 + 4C; shift the copy by 4 bytes when C is odd so that
    // every cell is 8-byte aligned. One spare word keeps room for the shift.
    std::size_t shift = (le32(in + 4) & 1u) ? 4 : 0;
    // For 3 columns and 100 bytes the shift is 4, the cells start at 4 + 16 + 12 = 32, and 14
    // words (112 bytes) hold the 104 needed.
    std::size_t words = (size + shift + 7) / 8 + 1;
    data_ = std::make_unique<std::uint64_t[]>(words);
    auto* base = reinterpret_cast<std::uint8_t*>(data_.get()) + shift;
    std::memcpy(base, in, size);
    bytes_ = base;
    size_ = size;
    if (!parse(size)) {
        // clear() blanks loadError_, so the reason is carried across it. Keeping the bare pointer
        // works because the reasons are string literals.
        const char* why = loadError_;
        clear();
        loadError_ = why;
        return false;
    }
    loaded_ = true;
    return true;
}

const std::uint8_t* DBC::readData(unsigned n) {
    // Compares n with what is left instead of adding it to cursor_, where the sum could wrap.
    // cursor_ never passes size_, so the subtraction stays at zero or above.
    if (bytes_ == nullptr || n > size_ - cursor_) return nullptr;
    const std::uint8_t* p = bytes_ + cursor_;
    cursor_ += n;
    return p;
}

bool DBC::parse(std::size_t size) {
    cursor_ = 0;
    const std::uint8_t* header = readData(kHeaderSize);
    auto refuse = [this](const char* why) {
        loadError_ = why;
        return false;
    };
    if (header == nullptr) return refuse("shorter than the 16-byte header");
    std::uint32_t magic = le32(header);
    if (magic != kMagicPlain && magic != kMagicSigned) return refuse("not a table (wrong magic)");
    std::size_t available = size;
    if (magic == kMagicSigned) {
        if (size < kHeaderSize + kDigestSize) return refuse("signed table without room for its digest");
        // Taking the digest off here also keeps it out of the size checks below, so the string
        // block cannot claim it.
        available = size - kDigestSize;
        std::string digest = larder::Md5Builder()
                                 .add(bytes_, available)
                                 .add(larder::settings::kTableSignKey, sizeof larder::settings::kTableSignKey - 1)
                                 .hex();
        // Exact comparison: the digest is written in lowercase.
        if (std::string_view(reinterpret_cast<const char*>(bytes_ + available), kDigestSize) != digest)
            return refuse("signature does not match (damaged, or signed with another key)");
        signed_ = true;
    }
    // Counts of 2^31 and above turn negative in this cast and are refused below.
    auto columns = static_cast<std::int32_t>(le32(header + 4));
    auto rows = static_cast<std::int32_t>(le32(header + 8));
    std::uint32_t stringSize = le32(header + 12);
    if (columns < 0 || rows < 0) return refuse("negative column or row count");
    if (columns == 0 && rows != 0) return refuse("rows without columns");
    // Every count is checked against the bytes actually loaded before use.
    std::size_t left = available - kHeaderSize;
    auto C = static_cast<std::size_t>(columns);
    auto R = static_cast<std::size_t>(rows);
    if (C > left / 4) return refuse("header claims more columns than the file holds");
    left -= 4 * C;
    // Dividing avoids a product of rows and columns that could overflow before it is compared.
    // With 100000 bytes left and 5 columns a row takes 40 bytes, so 2500 rows are the limit. Zero
    // columns skip the division, and the check above has already made the rows zero too.
    if (C != 0 && R > left / (8 * C)) return refuse("header claims more rows than the file holds");
    left -= 8 * R * C;
    if (stringSize > left) return refuse("header claims more string bytes than the file holds");

    // The readData calls from here on must stay in file order, as each starts where the last one
    // stopped. The checks above ensure that they do not return null.
    const std::uint8_t* types = readData(static_cast<unsigned>(4 * C));
    // The first column is the key every lookup goes through: a table whose
    // key cells are string offsets would build an index no key is ever found in.
    if (C != 0 && static_cast<std::int32_t>(le32(types)) == kTypeString)
        return refuse("the first column, the key, is a string column");
    columnTypes_.resize(C);
    for (std::size_t c = 0; c < C; ++c) columnTypes_[c] = static_cast<std::int32_t>(le32(types + 4 * c));
    cells_ = reinterpret_cast<DBC_FIELD*>(const_cast<std::uint8_t*>(readData(static_cast<unsigned>(8 * R * C))));
    strings_ = reinterpret_cast<const char*>(readData(stringSize));
    stringBlockSize_ = stringSize;
    columnCount_ = columns;
    rowCount_ = rows;

    // The index holds row addresses, not copies, so rewriting string cells in place below leaves
    // it valid.
    createIndex();

    // Resolve string cells once. An offset outside the block, or one whose
    // text runs past the end of the block without a terminator, reads as "".
    std::size_t lastNul = stringSize;  // none
    // One search for the last NUL settles all offsets, since text starting at or before it must
    // end inside the block. For the bytes a, b, NUL, c, d the last NUL is at 2: offsets 0 to 2 are
    // used, 3 and 4 read as empty.
    for (std::size_t i = stringSize; i > 0; --i) {
        if (strings_[i - 1] == '\0') {
            lastNul = i - 1;
            break;
        }
    }
    for (std::size_t c = 0; c < C; ++c) {
        if (columnTypes_[c] != kTypeString) continue;
        for (std::size_t r = 0; r < R; ++r) {
            DBC_FIELD& cell = cells_[r * C + c];
            auto offset = static_cast<std::uint32_t>(cell.bits_ & 0xFFFFFFFFu);
            const char* text = (lastNul != stringSize && offset <= lastNul) ? strings_ + offset : kEmptyText;
            // The offset is gone after this, so the pass may run only once per load; a second one
            // would take pointers for offsets.
            std::memcpy(&cell.bits_, &text, sizeof text);
        }
    }
    return true;
}

void DBC::createIndex() {
    index_.clear();
    if (columnCount_ <= 0) return;
    for (std::int32_t r = 0; r < rowCount_; ++r) {
        const DBC_FIELD* row = cells_ + static_cast<std::size_t>(r) * static_cast<std::size_t>(columnCount_);
        index_[row->toInt()] = row;  // a later row with the same key wins
    }
}

const DBC::DBC_FIELD* DBC::search(int row, int column) const {
    if (row < 0 || column < 0 || row >= rowCount_ || column >= columnCount_) return nullptr;
    // Cells lie row after row: row 2, column 1 of a 5-column table is cell 11.
    return cells_ + static_cast<std::size_t>(row) * static_cast<std::size_t>(columnCount_) +
           static_cast<std::size_t>(column);
}

// Gives the first cell of the row, from which the caller steps to a column; that column must first
// be checked against getColumnCount().
const DBC::DBC_FIELD* DBC::search(int key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second;
}

const char* DBC::getString(int row, int column) const {
    const DBC_FIELD* cell = search(row, column);
    // Without the type test the bits of a number would be returned as an address. The search
    // before it has already proved the column to be in range.
    if (cell == nullptr || columnTypes_[static_cast<std::size_t>(column)] != kTypeString) return nullptr;
    return cell->toString();
}

std::int32_t DBC::getColumnType(int column) const {
    if (column < 0 || column >= columnCount_) return -1;
    return columnTypes_[static_cast<std::size_t>(column)];
}

}  // namespace larder
