#pragma once
// Name hashes of the resource archive. Names are hashed byte for byte, with
// no case folding: "Data/a.png" and "data/a.png" are different files.
#include <cstdint>
#include <string_view>

namespace larder {

// type 0 gives the home position in the hash table, types 1 and 2 the two
// check values stored in an entry.
std::uint32_t BlizzardHash(std::string_view name, std::uint32_t type = 0);
inline std::uint32_t BlizzardHashA(std::string_view name) { return BlizzardHash(name, 1); }
inline std::uint32_t BlizzardHashB(std::string_view name) { return BlizzardHash(name, 2); }

// A 14-bit hash of the path an archive was opened with.
std::uint32_t RSHash(std::string_view path);

}  // namespace larder
