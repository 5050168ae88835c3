/*
 * Lays out a table image in memory: magic, column count, row count and string size, 4 bytes each,
 * then 4 bytes per column type, 8 per cell and the string block, with numbers low byte first.
 * bytes() writes the fields as they stand without checking them against each other, so a test can
 * make files that contradict themselves. signedBytes() builds on it and appends a hex digest.
 */
#pragma once
// Hand-made table files for the reader's tests, written field by field so
// that a fault in the table builder cannot hide one in the reader.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../support/TempDir.h"
#include "larder_settings.h"
#include "util/Md5.h"

struct RawTable {
    std::uint32_t magic = 0xDDBBCC00u;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    // 64 bits wide, so that -1 stays apart from any 32-bit size a test may want to claim, such as
    // 0xFFFFFFF0.
    std::int64_t stringSizeOverride = -1;  // header value; -1: the real size
    std::vector<std::int32_t> types;
    std::vector<std::uint64_t> cells;
    std::string strings;

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        auto put32 = [&](std::uint32_t v) {
            for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
        };
        put32(magic);
        put32(static_cast<std::uint32_t>(columns));
        put32(static_cast<std::uint32_t>(rows));
        put32(static_cast<std::uint32_t>(stringSizeOverride >= 0 ? stringSizeOverride : std::int64_t(strings.size())));
        for (auto t : types) put32(static_cast<std::uint32_t>(t));
        for (auto c : cells)
            for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::uint8_t>(c >> (8 * k)));
        out.insert(out.end(), strings.begin(), strings.end());
        return out;
    }
    // The same bytes, signed: magic 0xDDBBCC01 and the digest appended.
    std::vector<std::uint8_t> signedBytes(const std::string& key = larder::settings::kTableSignKey,
                                          bool upperCase = false) const {
        RawTable t = *this;
        // Set before the digest is taken, since the digest covers the magic along with the rest.
        // The key is hashed after the table bytes and is not written to the output.
        t.magic = 0xDDBBCC01u;
        std::vector<std::uint8_t> out = t.bytes();
        std::string digest = larder::Md5Builder().add(out.data(), out.size()).add(key).hex();
        if (upperCase)
            for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out.insert(out.end(), digest.begin(), digest.end());
        return out;
    }
};

inline std::uint64_t realCell(double d) {
    std::uint64_t v;
    // Copies the bit pattern unchanged: 0.5 becomes 0x3FE0000000000000.
    std::memcpy(&v, &d, sizeof v);
    return v;
}
inline std::uint64_t intCell(std::int64_t v) { return static_cast<std::uint64_t>(v); }

