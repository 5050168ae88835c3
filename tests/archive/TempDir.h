/*
 * Supplies the archive tests with repeatable bytes, ready archives and names that collide in the
 * hash table. The byte makers depend only on length and seed, so equal arguments give equal
 * content.
 */
#pragma once
// Scratch folders and archives for the archive tests.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>


#include "../support/TempDir.h"

#include <map>
#include <random>

#include "archive/MPQPackage.h"
#include "archive/MpqHash.h"

using namespace larder;

using Files = std::map<std::string, std::vector<std::uint8_t>>;

inline std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Noise that compression cannot shrink; the generator's sequence is fixed by the C++ standard.
inline std::vector<std::uint8_t> randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
}

inline std::vector<std::uint8_t> textBytes(std::size_t n, unsigned seed) {
    std::string s;
    while (s.size() < n) s += "row " + std::to_string(seed++) + ",soup,tofu,pepper\n";
    // Cuts the last row so that the length is exactly n. The repeated words make this text
    // compress well.
    s.resize(n);
    return bytesOf(s);
}

// Writes files in the order given, compressing each; also writes the name table.
inline bool writeArchive(const std::string& path, const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files,
                         bool compress = true) {
    MPQPackage a;
    if (!a.create(path)) return false;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
        if (!a.append_bytes(name, bytes.data(), static_cast<std::uint32_t>(bytes.size()), compress)) return false;
        names.push_back(name);
    }
    // Keeps the dot, so data.mpq gives data.name. The path needs an extension for this.
    bool ok = a.format_block_table(path.substr(0, path.rfind('.') + 1) + "name", names);
    // close stands first so that it runs even when the name table failed.
    return a.close(true) && ok;
}

// Names whose lookups start at the same hash-table position.
inline std::vector<std::string> collidingNames(std::size_t count, const std::string& prefix = "data/f") {
    std::map<std::uint32_t, std::vector<std::string>> byHome;
    for (int i = 0;; ++i) {
        std::string name = prefix + std::to_string(i) + ".png";
        auto& group = byHome[BlizzardHash(name) % MPQPackage::kHashTableCount];
        group.push_back(name);
        // Ends after at most (count - 1) * kHashTableCount + 1 names, when some entry must have
        // enough. count has to be at least 1.
        if (group.size() == count) return group;
    }
}
